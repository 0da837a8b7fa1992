#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "api/API.h"
#include "api/Calls.h"
#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"

namespace core {
struct QuickData;
class SoundManager;
}  // namespace core
class DiceShowEffect;
class GameplayDataManager;
class GameplaySetingManager;
class HowToPlayManager;
class PrizeManager;

// The number-draw game screen: entry checks, the quiz hand-over, picking, the result, the
// stake debit, the end panel and the screen's menus. Every game runs on a freshly loaded
// screen; Replay and Home reload it. Its operations are in three files by stage: set-up and
// settings (GameplayManager.cpp), picking (GameplayManagerPicking.cpp), result and reward
// (GameplayManagerResult.cpp).
class GameplayManager : public engine::Behaviour {
public:
    // Five black numbers and one red make up a pick, the same shape that IsPlayableDraw asks of a
    // draw and OnDrawNumber takes as arguments.
    static constexpr int kTotalPicks = 6;

    core::QuickData* data = nullptr;
    GameplayDataManager* gameplayDataManager = nullptr;
    GameplaySetingManager* gameplaySetingManager = nullptr;
    HowToPlayManager* howToPlayManager = nullptr;
    PrizeManager* prizeManager = nullptr;
    core::SoundManager* soundManager = nullptr;
    // The shell's overlay (shown through core::LoadingOverlay), and the profile's transactions list
    // (a room above this one, reached through the builder).
    engine::GameObject* loadingPanel = nullptr;
    std::function<void()> onMyTransactions;
    // The quiz's outcome and its report to the server (the quiz room, connected by the builder).
    // The report is a task that ends once the server has answered it, its outcome in `into`.
    using QuizReport = api::Outcome<api::call::QuizPlayed>;
    std::function<bool()> isQuizSuccess;
    std::function<engine::Task(QuizReport& into)> reportQuiz;

    // Panels of the game area.
    engine::GameObject* gameLoadPanel = nullptr;
    engine::GameObject* gameplayPanel = nullptr;
    engine::GameObject* gameplaySettingPanel = nullptr;
    engine::GameObject* quizGameplayPanel = nullptr;
    engine::GameObject* endGamePanel = nullptr;
    engine::GameObject* accountPanel = nullptr;
    engine::GameObject* prizePanel = nullptr;
    engine::GameObject* howToPlayPanel = nullptr;
    engine::GameObject* winnersListPanel = nullptr;
    engine::GameObject* forceUpdaterPanel = nullptr;
    // Asks to try a failed debit or Blind submit again, or to go home.
    engine::GameObject* retryPanel = nullptr;

    engine::Button* addCoinsButton = nullptr;
    engine::Button* tryRealButton = nullptr;
    engine::Button* forceUpdateButton = nullptr;
    engine::Button* mainPlayButton = nullptr;
    engine::Button* continueButton = nullptr;
    engine::Button* winReplayButton = nullptr;
    engine::Button* lostReplayButton = nullptr;
    engine::Button* blindRightAnsReplayButton = nullptr;
    engine::Button* blindWrongAnsReplayButton = nullptr;
    engine::Button* userAccountButton = nullptr;
    engine::Button* prizeButton = nullptr;
    engine::Button* prizeBackButton = nullptr;
    engine::Button* prizeMyTransacButton = nullptr;
    engine::Button* howToPlayButton = nullptr;
    engine::Button* closeHowToPlayButton = nullptr;
    engine::Button* gameHomeButton = nullptr;
    engine::Button* exitPanelHomeButton = nullptr;
    engine::Button* winnersButton = nullptr;
    engine::Button* winnersListBackButton = nullptr;
    engine::Button* advisoryButton = nullptr;
    engine::Button* retryButton = nullptr;
    engine::Button* pendingReplayButton = nullptr;
    engine::Button* retryHomeButton = nullptr;
    engine::Toggle* soundToggle = nullptr;
    engine::Toggle* menuPanelSoundToggle = nullptr;

    // Written by the shell and the profile.
    engine::Label* playerNameText = nullptr;
    engine::Label* coinsAmountText = nullptr;
    engine::Label* prizeAmountText = nullptr;
    engine::Label* winnerNameText = nullptr;
    engine::Label* winnerAmountText = nullptr;
    engine::Label* resultTimeEnText = nullptr;
    engine::Label* resultTimeHiText = nullptr;
    engine::GameObject* rupeePrice = nullptr;
    engine::GameObject* coinPrice = nullptr;
    engine::GameObject* rupeeJackpot = nullptr;
    engine::GameObject* coinJackpot = nullptr;
    engine::GameObject* rupeeTextObj = nullptr;
    engine::GameObject* coinTextObj = nullptr;

    // The day's combination and the player's numbers.
    std::vector<std::int32_t> winningBlackNumbers;
    std::vector<std::int32_t> winningRedNumbers;
    // The player's vectors have the same element type as the winning ones, so the two can be
    // compared number by number with no conversion.
    std::vector<std::int32_t> drawnBlackNumbers;
    std::vector<std::int32_t> drawnRedNumbers;
    std::vector<engine::Label*> blackWinningComb;
    std::vector<engine::Label*> redWinningComb;
    std::vector<engine::Label*> winBlackNumbers;
    std::vector<engine::Label*> winRedNumbers;
    engine::Label* jackpot20AmountText = nullptr;
    engine::Label* jackpot100AmountText = nullptr;
    api::DrawNumberDelegate drawNumberDelegate;

    // Picking.
    std::vector<engine::Button*> balckDiceButtonsList;
    std::vector<engine::Button*> redDiceButtonsList;
    engine::Button* multiClickBlackButton = nullptr;
    engine::Button* multiClickRedButton = nullptr;
    engine::Button* singleClickBlackButton = nullptr;
    engine::Button* singleClickRedButton = nullptr;
    std::vector<engine::Image*> blackDrawnList;
    std::vector<engine::Image*> redDrawnList;
    engine::Button* numGoButton = nullptr;
    engine::GameObject* blocker = nullptr;
    engine::GameObject* dashboardBlackHand = nullptr;
    engine::GameObject* dashboardRedHand = nullptr;
    engine::GameObject* touchpadBlackHand = nullptr;
    engine::GameObject* touchpadRedHand = nullptr;
    engine::Animator* blackRingAnimator = nullptr;
    engine::Animator* redRingAnimator = nullptr;
    std::string unselectedBlackSprite = "ball_black";
    std::string unselectedRedSprite = "ball_red";
    // Both colours share one selected sprite but have their own unselected one, so putting a ball
    // back to its unselected look requires knowing its colour.
    std::string selectedSprite = "circle";
    // The two colours are tracked apart because they fill at different counts, five for black
    // against one for red.
    bool isBlackDone = false;
    bool isRedDone = false;
    // These counters get their zero only from the initialisers shown here when the object is made.
    // As each game gets a new screen, a field added for picking needs an initialiser too, or it
    // would start with an indeterminate value.
    int _blackNumberClickCount = 0;
    int _redNumberClickCount = 0;
    int _singleClickOnBlackCount = 0;
    int _singleClickOnRedCount = 0;
    int _multiClickDrawnBlackCount = 0;
    int _multiClickDrawnRedCount = 0;
    engine::GameObject* seenTextObj = nullptr;
    engine::GameObject* blindTextObj = nullptr;
    engine::Toggle* seenBlindToggle = nullptr;
    engine::Label* playCoinText = nullptr;
    engine::GameObject* multiplier2X = nullptr;
    engine::GameObject* playOverlay = nullptr;
    engine::GameObject* seenType = nullptr;
    engine::GameObject* blindType = nullptr;
    engine::GameObject* rs20 = nullptr;
    engine::GameObject* rs20x2 = nullptr;
    engine::GameObject* rs100 = nullptr;
    engine::GameObject* rs100x2 = nullptr;

    // Result.
    std::int32_t blackMatchCount = 0;
    std::int32_t redMatchCount = 0;
    bool isCombinationMatched = false;
    int wonAmount = 0;
    engine::GameObject* winResultPanel = nullptr;
    engine::GameObject* lostResultPanel = nullptr;
    engine::GameObject* blindResultPanel = nullptr;
    engine::GameObject* blindRightAnswerPanel = nullptr;
    engine::GameObject* blindWrongAnswerPanel = nullptr;
    // The end panel of a saved Blind game names the draw that will settle it.
    void ShowBlindDraw();
    engine::GameObject* aasPaasOverPanel = nullptr;
    engine::GameObject* aasPaasWinPanel = nullptr;
    // Shown instead of a result when the day's Seen numbers could not be had.
    engine::GameObject* pendingResultPanel = nullptr;
    engine::Label* wonCoinsAmount = nullptr;
    engine::Animator* wonCoinsAnim = nullptr;
    engine::Label* cashbackAmountText = nullptr;
    // The Blind result's time to the draw, copied from the game screen's when the numbers are in.
    engine::Label* blindResultTimeText = nullptr;
    std::vector<engine::GameObject*> lostMessages;
    engine::Image* lostPopupImage = nullptr;
    std::string lostPopupSpriteRed = "button_danger";
    std::string lostPopupSpritePurple = "button_secondary";
    std::vector<engine::GameObject*> yourBlackNumbers;
    std::vector<engine::GameObject*> yourRedNumbers;
    std::string matchSprite = "icon_check";
    std::string unMatchSprite = "icon_close";
    engine::GameObject* tikObject = nullptr;
    engine::GameObject* targetNos = nullptr;

    // Dice.
    engine::GameObject* numberTemplate = nullptr;
    engine::GameObject* blackNos = nullptr;
    engine::GameObject* redNos = nullptr;
    std::vector<DiceShowEffect*> blackEffectDices;
    std::vector<DiceShowEffect*> redEffectDices;

    // The fields the screen builder binds by name; also the driver's targets.
    static const engine::FieldTable<GameplayManager>& Fields();

    void Start() override;
    void Update() override;

    // The day's combination and the jackpots.
    void GetJackpotAmount();
    void GetSeenWinningNumbers();
    void SetTodaysWinningText();
    void GetDrawnNumbers();
    void GetBlindWinningNumbers();
    void GetWinningNumbers();
    void SetJackpotTexts();
    // The six values have the same type, so the compiler will not notice a swapped order: five
    // black first, the red last. Each can be absent, which differs from an empty string, and has
    // to be turned from text into a number before it fits the std::int32_t vectors.
    void OnDrawNumber(std::optional<std::string> b1, std::optional<std::string> b2, std::optional<std::string> b3,
                      std::optional<std::string> b4, std::optional<std::string> b5, std::optional<std::string> r1);

    // Entry and the quiz hand-over.
    void OnMainPlayButton();
    // Runs from the settings panel's enter-quiz button, which starts disabled and is enabled once
    // the player has picked a way of choosing numbers.
    void OnContinueForQuiz();
    // Three plain integers in a row convert silently into one another, so callers must keep the
    // order: game type, amount to play for, coins the player has.
    void CheckForSufficientCoinsAndPlay(int gameType, int gameplayAmount, int availableCoins);
    void OnContinueGame();

    // Picking.
    void GameplayInitialization();
    void ShowQuizPanel();
    // This switch and the next two correspond to the three GameplayTurn values the settings panel
    // offers: TouchPad, MultiClick and SingleClick.
    void TouchpadInteraction(bool a);
    void MultiClickInteraction(bool a);
    void SingleClickInteraction(bool a);
    void DisableAllPlayInteraction();
    void AllHandsActive(bool a);
    void TouchpadBlackHandsActive(bool a);
    void TouchpadRedHandsActive(bool a);
    void DashboardBlackHandsActive(bool a);
    void DashboardRedHandsActive(bool a);
    void SetTouchpadNumbers();
    void ClearDashboardNumbers();
    // Receives the pressed button, so one handler per colour can serve the whole touchpad instead
    // of one handler per number.
    void OnBlackNumberClick(engine::Button* btn);
    void OnRedNumberClick(engine::Button* btn);
    void OnNumGO();
    void OnSingleClickBlack();
    void OnSingleClickRed();
    void OnMultiClick(engine::Button* btn);
    // A Task can be suspended while the screen goes on, and it reaches the fields through this
    // object, so the object must still exist when the task resumes. The wait time is passed by
    // value and is kept with the task.
    engine::Task SetBlackNumber(float waitTime);
    engine::Task SetRedNumber(float waitTime);
    void SetGameTypeOnGameOver(bool isSeen);
    void SetGamePriceOnGameOver(bool is20);
    void SetPriceMultiplierOnGameOver(engine::GameObject* multiplierGo, bool is2x);

    // Result and end of game.
    void CheckMatch();
    void OnRightAnswer();
    void OnWrongAnswer();
    void SetCoinToServer();
    // Not static, so unlike RewardCalculation it can read the game's own state, such as the chosen
    // price, besides the two match counts.
    int RewardAmount(int correctBlackNo, int correctRedNo) const;
    // Static, so it cannot read the fields of a game: the price table has to come in through the
    // flag, and the same counts and flag can be checked without a screen.
    static int RewardCalculation(int correctBlackNo, int correctRedNo, bool isHundrade);
    // Works in whole numbers. For stakes such as 100, 200, 500 or 1000 a whole percentage is
    // itself whole, for example 7 percent of 500 is 35, so nothing is lost to rounding there.
    static int CashBackAmount(int gamePrice, int percentValue);
    void ShowWin();
    void ShowLost(bool isRightOption);
    void ShowTikOnLost();
    void PlayWonCoinTextAnim();
    void SetTextOnNumber(const std::vector<std::int32_t>& blackNumberList,
                         const std::vector<std::int32_t>& redNumberList, bool isRightAnswer);
    void AfterSubmitUserNumberOnBlind();
    void ShowEndGamePanel(float waitTime);
    void OnReplay();
    void OnHomeClick();
    void OnPrizeButton();

    // Dice.
    void SetDiceOnNumber(const std::vector<std::int32_t>& blackNumberList,
                         const std::vector<std::int32_t>& redNumberList);
    // The lists are taken by value on purpose of lifetime: a coroutine copies its parameters into
    // its frame, whereas a reference could outlive the caller's list once the task has waited.
    engine::Task ShowDiceEffect(std::vector<DiceShowEffect*> blackDiceList, std::vector<DiceShowEffect*> redDiceList,
                                float waitTime);

    // Screen controls.
    void OnAccount();
    void OnWinners();
    void OnAddCoins();
    void OnTryRealGame();
    void OnContest();
    void OnHowToPlay();
    void OnHowToPlayClose();
    void OnSound(bool isOn);
    void PlayMusic(bool isOn);
    void ActivePanel(engine::GameObject* panel, bool status);
    void ActivePanelAfterWait(engine::GameObject* panel, bool status, float waitTime);
    void PlaySoundImmediately(const engine::GameObject* soundObject);
    // The pointer does not keep the sound object alive, so the object has to last until the wait
    // is over.
    void PlaySoundAfterWait(const engine::GameObject* soundObject, float waitTime);
    void OpenLink(const std::string& link);

    // Five distinct black numbers in 1..68 and one red in 1..25: the only numbers the touchpad
    // and the dice can stand on.
    static bool IsPlayableDraw(const std::vector<std::int32_t>& black, const std::vector<std::int32_t>& red);

private:
    // The object at `path` ("label", "tik5/image") under `of`; a missing one is logged by name.
    // Null either way when `of` is (the rules are played without a screen).
    engine::GameObject* PartOf(engine::GameObject* of, const std::string& path);

    // What the round is played for: read from the settings' store once a round (Enter quiz starts
    // a round; the first use reads it).
    struct Stake {
        int amount = 0;
        int gameType = 0;
        int category = 0;
        std::string userIdText;
        int userId = 0;
    };
    const Stake& RoundStake();

    void WireControls();
    void EndPicking();
    std::optional<Stake> stake;
    // The draw of this entry, while it is out: a second press must not draw again.
    engine::TaskHandle drawRound;

    engine::Task JackpotRound();
    engine::Task PrizeRound();
    engine::Task WonCoinTextAfter(float seconds);
    engine::Task TikOnLostAfter(float seconds);
    engine::Task QuizReportRound();
    engine::Task DrawNumberRound();
    engine::Task DebitRound();
    engine::Task PaidNumbersRound();
    engine::Task BlindSubmitRound();
    engine::Task SeenResultRound();
    engine::Task SettledAmountRound(bool shownAsWon);
    void OfferRetry(std::function<void()> retry);
    void ShowPendingResult();
    std::function<void()> retryAction;
    // What the server credited, once its ledger has been read.
    std::optional<int> settledAmount;
    bool settledAsLoss = false;
};
