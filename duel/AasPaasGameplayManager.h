#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/records/CreatedContestDetails.h"
#include "api/records/SavedContestDetails.h"
#include "core/Theme.h"
#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelSlide.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TapArea.h"
#include "engine/ui/Toggle.h"

namespace core {
struct QuickData;
class SoundManager;
}  // namespace core
namespace engine {
struct Texture;
}  // namespace engine
class AasPaasGameplaySettingsManager;
class AasPaasHowToPlayManager;
class ContestDiceShowEffect;

// The near-or-far duel screen: the player (player 1) against the opponent the server named, three
// sets picked on the number strip and revealed with flying numbers, then the result the server
// decided. The loading overlay and the error popup are reached through core's counted overlay
// and popup, which the shell connects.
class AasPaasGameplayManager : public engine::Behaviour {
public:
    static constexpr int kSets = 3;
    static constexpr int kLowestNumber = 1;
    static constexpr int kHighestNumber = 68;
    static constexpr float kStripStep = 0.13f;
    static constexpr int kNumbersPerStripStep = 8;

    // Who takes a set and whose number plays "Far".
    struct SetDecision {
        bool player1Wins = false;
        int farPlayer = 0;  // 1 or 2
    };

    core::QuickData* data = nullptr;
    core::SoundManager* soundManager = nullptr;
    AasPaasGameplaySettingsManager* aasPaasGameplaySettingsManager = nullptr;
    AasPaasHowToPlayManager* aasPaasHowToPlayManager = nullptr;

    std::shared_ptr<engine::Texture> defaultDPTexture;
    std::string blankSprite = "ring";
    std::string crossSprite = "icon_close";
    std::string tickSprite = "icon_check";
    std::string aasPaasSprite = "aaspaas";
    std::string bypaasSprite = "bypaas";
    engine::Image* contestImage = nullptr;
    // The variant's title, one object per variant (their texts follow the language).
    engine::GameObject* aasPaasTitle = nullptr;
    engine::GameObject* byPaasTitle = nullptr;
    engine::GameObject* numberTemplate = nullptr;
    // 0 the nearer number wins a set, 1 the farther one.
    int contestNumber = 0;

    engine::GameObject* aasPaasGameplayPanel = nullptr;
    engine::GameObject* aasPaasGameSettingsPanel = nullptr;
    engine::GameObject* endGamePanel = nullptr;
    engine::GameObject* forceUpdaterPanel = nullptr;
    engine::GameObject* howToPlayPanel = nullptr;
    engine::GameObject* aasPaasHowToPlay = nullptr;
    engine::GameObject* byPaasHowToPlay = nullptr;

    engine::GameObject* goOverley = nullptr;
    engine::GameObject* nextRoundOverley = nullptr;
    engine::GameObject* resultOverley = nullptr;
    engine::GameObject* connectingOverley = nullptr;
    engine::GameObject* playButtonOverley = nullptr;

    std::int32_t selectionTimes = 0;
    bool isNumberSelected = false;
    std::vector<std::int32_t> selectedNumber;

    engine::ScrollView* numberStrip = nullptr;
    std::vector<engine::Toggle*> userNumbersToggle;

    engine::RawImage* player1DP = nullptr;
    engine::RawImage* player2DP = nullptr;
    engine::Label* player1NameText = nullptr;
    engine::Label* player2NameText = nullptr;
    engine::Label* player1CashText = nullptr;
    engine::Label* player2CashText = nullptr;
    engine::Label* player1NumberText = nullptr;
    engine::Label* player2NumberText = nullptr;
    engine::Label* systemNumberText = nullptr;
    engine::Label* setInfoText = nullptr;
    engine::Animator* player1NumAnim = nullptr;
    engine::Animator* player2NumAnim = nullptr;
    engine::Animator* systemNumAnim = nullptr;
    engine::Animator* player1DetailsAnim = nullptr;
    engine::Animator* player2DetailsAnim = nullptr;
    engine::Animator* chooseInstructionAnim = nullptr;
    std::vector<engine::GameObject*> playerNumTarget;
    engine::Image* player1StatusImage = nullptr;
    engine::Image* player1TickImage = nullptr;
    engine::Image* player2StatusImage = nullptr;
    engine::Image* player2TickImage = nullptr;
    // The running score on each card, its own sets first ("1–0"), and one mark a set played.
    engine::Label* player1ScoreText = nullptr;
    engine::Label* player2ScoreText = nullptr;
    std::vector<engine::Image*> player1SetMarks;
    std::vector<engine::Image*> player2SetMarks;
    engine::Color tickColor = core::ToColor(core::kTheme.color.success);
    engine::Color crossColor = core::ToColor(core::kTheme.color.danger);
    engine::Color blankColor = core::ToColor(core::kTheme.color.textSecondary);
    engine::Color levelColor = core::ToColor(core::kTheme.color.textPrimary);
    engine::GameObject* dummySystemNoObject = nullptr;
    engine::GameObject* movingEffect = nullptr;
    engine::GameObject* blocker = nullptr;
    // A finger anywhere on the blocker ends the reveal's waits.
    engine::TapArea* blockerTap = nullptr;

    engine::Button* goButton = nullptr;
    engine::Button* nextButton = nullptr;
    engine::Button* resultButton = nullptr;
    engine::Button* howToPlayButton = nullptr;
    engine::Button* howToPlayBackButton = nullptr;
    engine::Button* playButton = nullptr;
    engine::Button* playAgainOnLostButton = nullptr;
    engine::Button* playAgainOnWinButton = nullptr;
    engine::Button* homeOnLostButton = nullptr;
    engine::Button* homeOnWinButton = nullptr;
    engine::Button* forceUpdateBackButton = nullptr;
    // Back to the game choice; the shell answers it (onLeave), after asking while a paid
    // contest is in play.
    engine::Button* duelHomeButton = nullptr;
    std::function<void()> onLeave;
    engine::GameObject* leavePaidPanel = nullptr;
    engine::Button* leavePaidYesButton = nullptr;
    engine::Button* leavePaidNoButton = nullptr;
    engine::GameObject* numberContainer = nullptr;

    engine::GameObject* winResultPanel = nullptr;
    engine::GameObject* aasPaasWinResultPanel = nullptr;
    engine::GameObject* lostResultPanel = nullptr;
    engine::GameObject* blindOverPanel = nullptr;
    engine::GameObject* aasPaasByPaasLostPanel = nullptr;
    engine::RawImage* winnerPicture = nullptr;
    engine::Label* winnerNameText = nullptr;
    engine::Label* wonCoinsAmount = nullptr;
    engine::Animator* wonCoinsAnim = nullptr;
    engine::Image* contestPlayedImage = nullptr;
    engine::Label* contestAmount = nullptr;
    engine::Animator* plusButtonAnimator = nullptr;

    bool isOtherUserSelection = false;
    bool isSystemUserSelection = false;
    std::vector<ContestDiceShowEffect*> generatedDices;

    // The fields the screen builder binds by name; also the driver's targets.
    static const engine::FieldTable<AasPaasGameplayManager>& Fields();

    void Start() override;
    void Update() override;

    void SetAasPaasByPaasGameData(int gameNo);
    void OnAasPaasPlay();
    engine::Task OnAasPaasByPaasEnable();
    void OnUserNumberSelection(engine::Toggle* toggle, bool isOn);
    void OnGoClick();
    void OnNextClick();
    void OnResultClick();
    void OnReplay();
    void OnHome();
    // Back during the duel: asks first while a paid contest has not reached its result.
    void OnDuelBack();
    // The stake on `created` is paid: from now on leaving forfeits it.
    void MarkContestPaid(const api::CreatedContest& created) {
        contest = created;
        lastSet = {};
        contestPaid = true;
    }
    bool ContestInPlay() const { return contestPaid && !contestOver; }
    // The stake on the players' cards, with its wallet's mark.
    std::string StakeText() const;
    void OnHowToPlay();
    void OnHowToPlayBack();
    void OnResetContest();
    void ClearAllSelections();

    // The set's winner by the variant's rule (ties to player 1); nothing for a game that is no duel.
    static std::optional<SetDecision> DecideSet(int game, int systemNo, int myUserNo, int otherUserNo);
    // Where the strip heads to show the number n: floor(n / 8) x 0.13.
    static float StripTarget(int n);
    static bool OnStrip(int n) { return n >= kLowestNumber && n <= kHighestNumber; }

    // The outcome shown after the third set: the third set's answer when it carries one, else the
    // creation answer's.
    std::int32_t ContestAmountWon() const;

    // True while a set is being saved or revealed (Go does nothing then).
    bool SetInProgress() const { return saveRound.Running() || revealRound.Running(); }
    // Sets won so far by each player in this contest.
    int Player1Sets() const { return player1Sets; }
    int Player2Sets() const { return player2Sets; }
    // The rest of the reveal runs at once: every remaining wait is over.
    void SkipReveal();

private:
    void StartSave();
    engine::Task SaveSet();
    engine::Task ShowNumbersAnim();
    engine::Task EnablePlayer1();
    engine::Task EnablePlayer2();
    engine::Task GetTexture(std::optional<std::string> url, engine::RawImage* widget);
    engine::Task HideAfter(float seconds, std::vector<engine::GameObject*> objects);
    engine::Task RefreshBalance();
    // A wait of the reveal that a tap ends early.
    engine::Task RevealWait(double seconds);
    void ShowScore();
    void SetMarker(engine::Image* image, const std::string& sprite);
    void SetDiceOnSelected(int playerIndex);
    void CheckForNearOrFarNumbers();
    void ShowWin();
    void ShowLoss();
    void DestroyDice();
    void SetStripLocked(bool locked);
    void SetMarkers(const std::string& sprite);
    void PlaySound(engine::GameObject* sound, float afterSeconds = 0);
    void Slide(engine::GameObject* panel, bool status);
    engine::PanelPositions Positions() const;
    engine::GameObject* Holder(engine::Label* label) const;

    api::CreatedContest contest;  // as its creation answered
    api::SavedSet lastSet;        // as the last accepted save answered
    engine::TaskHandle saveRound;
    engine::TaskHandle revealRound;
    bool skipReveal = false;
    int player1Sets = 0;
    int player2Sets = 0;
    bool contestPaid = false;
    bool contestOver = false;
};
