#pragma once

#include <optional>
#include <string>
#include <vector>

#include "api/Call.h"
#include "core/ErrorMessages.h"
#include "core/LoadingOverlay.h"
#include "core/QuickData.h"
#include "core/UserDetails.h"
#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/PanelSlide.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace core {
class SoundManager;
}
class GameplayManager;
class GameplaySetingManager;
class PrizeManager;
class AasPaasGameplayManager;
class ProfileManager;
class QuizManager;
class DPManager;
class WinnersManager;
class PlayLimitsManager;
class QuickPlayStoreReviewManager;
class OfferSplashManager;
namespace i18n {
class I18N;
}
class SplashVideoPlayer;

// Controller of the main screen: start-up and routing, sign-in and OTP, the home panel and game
// entry, bonuses, the review trigger, quitting, and the shared error popup and loading overlay.
class UIManager : public engine::Behaviour {
public:
    // The form a home arrival takes: which entry reached it.
    enum class HomeForm { NormalStart, HomeReload, Language };

    static UIManager* instance;
    // Binds the screen objects below by name; also the driver's "UIManager.field" targets.
    static const engine::FieldTable<UIManager>& Fields();

    core::QuickData* data = nullptr;

    GameplayManager* gameplayManager = nullptr;
    GameplaySetingManager* gameplaySetingManager = nullptr;
    AasPaasGameplayManager* aasPaasGameplayManager = nullptr;
    core::SoundManager* soundManager = nullptr;
    ProfileManager* profileManager = nullptr;
    QuizManager* quizManager = nullptr;
    PrizeManager* prizeManager = nullptr;
    DPManager* dpManager = nullptr;
    WinnersManager* winnersManager = nullptr;
    // "Play responsibly", and the session's reminder.
    PlayLimitsManager* playLimitsManager = nullptr;
    QuickPlayStoreReviewManager* playStoreReviewManager = nullptr;
    OfferSplashManager* offerSplashManager = nullptr;
    i18n::I18N* languageManager = nullptr;

    core::UserDetails userDetails;

    // Sliding panels.
    engine::GameObject* userPanel = nullptr;
    engine::GameObject* OTPPanel = nullptr;
    engine::GameObject* userdetailsPanel = nullptr;
    engine::GameObject* gameTypePanel = nullptr;
    engine::GameObject* gameLoadPanel = nullptr;
    engine::GameObject* userAccountPanel = nullptr;
    engine::GameObject* paymentPanel = nullptr;
    engine::GameObject* welcomeBonusPanel = nullptr;
    engine::GameObject* consecutiveLostBonusPanel = nullptr;
    engine::GameObject* quitPanel = nullptr;

    engine::GameObject* loadingPanel = nullptr;
    std::vector<engine::GameObject*> gamesPanel;
    std::vector<engine::Button*> gamesTypeButtons;
    std::vector<engine::GameObject*> errorMessagesList;
    engine::Animator* errorPopupAnim = nullptr;
    SplashVideoPlayer* splashVideoPlayer = nullptr;
    // Shown on the splash when a start-up call failed, so the player can run the entry again.
    engine::Button* retryButton = nullptr;
    // Over every panel when a call that a screen needs got no usable answer: the cause and Retry.
    engine::GameObject* serverTroublePanel = nullptr;
    engine::Button* serverTroubleRetryButton = nullptr;
    engine::Button* serverTroubleCloseButton = nullptr;
    // A first start whose settings name no real server: the address is asked for here.
    engine::GameObject* serverSetupPanel = nullptr;
    engine::InputField* serverAddressField = nullptr;
    engine::Label* serverSetupProblem = nullptr;
    engine::Label* serverSetupFile = nullptr;
    engine::Button* serverSetupSaveButton = nullptr;
    engine::Button* serverSetupEnButton = nullptr;
    engine::Button* serverSetupHiButton = nullptr;

    // Home panel.
    engine::Button* advisoryButton = nullptr;
    engine::Button* bonusInfoButton = nullptr;
    engine::Animator* bonusInfoAnim = nullptr;
    engine::Button* bonusInfoSkipButton = nullptr;
    engine::Button* bonusInfoAvailButton = nullptr;
    engine::Button* bonusInfoCloseButton = nullptr;
    engine::Button* prizeButton = nullptr;
    engine::Button* userAccountButton = nullptr;
    engine::Button* homeAccountButton = nullptr;
    engine::Button* realGameButton = nullptr;
    // On the real-money account: the games that stake rupees.
    std::vector<engine::Button*> cashGameButtons;
    engine::Button* freeGameButton = nullptr;
    std::vector<engine::Button*> languageButtons;      // [0] EN, [1] HI, on the sign-in form
    std::vector<engine::Button*> homeLanguageButtons;  // [0] EN, [1] HI, on the home panel

    // Account, bonus and quit panels.
    engine::Button* addCashButton = nullptr;
    engine::Button* addCoinsButton = nullptr;
    engine::Button* accountsBackButton = nullptr;
    engine::Button* paymentBackButton = nullptr;
    engine::Button* welcomeBonusClaimButton = nullptr;
    engine::Button* consecutiveLostBonusClaimButton = nullptr;
    engine::Button* quitYes = nullptr;
    engine::Button* quitNo = nullptr;

    // Sign-in form.
    engine::Toggle* signInToggle = nullptr;
    engine::Toggle* signUpToggle = nullptr;
    engine::InputField* mobileNoInputField = nullptr;
    engine::Button* requestOtpButton = nullptr;
    engine::Button* guestButton = nullptr;

    // OTP panel.
    engine::InputField* otpInputField = nullptr;
    engine::Label* userMobNoLabel = nullptr;
    engine::Label* otpTimer = nullptr;
    engine::Button* resendOTPButton = nullptr;
    engine::Button* submitOTP = nullptr;
    engine::Button* otpPanelBackButton = nullptr;
    engine::GameObject* signInHeader = nullptr;
    engine::GameObject* newUserHeader = nullptr;
    float otpExpireTimer = 0.0f;

    // User-details form.
    engine::InputField* userNameInputField = nullptr;
    engine::InputField* fullNameInputField = nullptr;
    engine::InputField* emailInputField = nullptr;
    engine::InputField* referralCodeInputField = nullptr;
    engine::Button* stateButton = nullptr;
    engine::Label* stateLabel = nullptr;
    engine::Label* stateText = nullptr;
    // The loss bonus panel's words, with the amount the server credited.
    engine::Label* lostBonusText = nullptr;
    engine::ScrollView* statesListObject = nullptr;
    engine::GameObject* stateScrollBlocker = nullptr;
    engine::Button* stateSelectDone = nullptr;
    engine::Button* stateSelectCancel = nullptr;
    engine::Toggle* ageDeclarationCheckBox = nullptr;
    engine::Toggle* tncCheckBox = nullptr;
    engine::Button* smsButton = nullptr;
    engine::Button* emailButton = nullptr;
    std::string allowSprite = "toggle_on";
    std::string preventSprite = "toggle_off";
    engine::Button* tncEnButton = nullptr;
    engine::Button* tncHiButton = nullptr;
    engine::Button* privacyEnButton = nullptr;
    engine::Button* privacyHiButton = nullptr;
    engine::Button* submitUserDetails = nullptr;
    engine::Button* userDetailsBackButton = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    // Shared helpers.
    void ShowErrorPoup(int activeErrIndex);
    void ActivePanel(engine::GameObject* panel, bool status);
    void ActivePanelImmediately(engine::GameObject* panel, bool status);
    void PlayMusic();
    void StopMusic();

    // Routing, home and game entry.
    void SetGame(int gameNo);
    void ActiveGame();
    void OnFreeGame();
    // A game played for rupees, from the real-money account: game 1 the number draw, 2 and 3 the duels.
    void OnCashGame(int gameNo);
    void OnRealGame();
    void OnGuestGameSelection();
    void OnGuestGame();
    void PlayNow();
    void PlayNowImmediately();
    void OnPlayNowOnHome();
    void SelectLanguage(const std::string& language);
    void OnAccount();
    void OnAddCash();
    void OnAccountsBack();
    // Leaves a game area for the game choice, refreshing the home figures.
    void OnGameAreaHome();
    // What a new sign-in needs that the start asked for without one: quiz, jackpots, today's numbers.
    void RequestSessionData();
    void OnAddCoins();

    // Sign-in, sign-up and OTP.
    void OnSignToogle(core::QuickData::Stage stage);
    void OnRequestOTP();
    void OnSignInSuccess();
    void OnSignUpSuccess();
    void OnUserNotExist();
    void OnUserAlreadyExist();
    void OnNetworkError();
    engine::Task OTPTimer(float duration);
    void OnSubmitOTP();
    void OnValidSignInOtp();
    void OnValidSignUpOtp();
    void OnInvalidOtp();
    void OnResendOTP();
    void OnResendOTPSuccess();
    void OnResendOTPFailed();
    void OnOTPPanelBackButton();
    void OnUserDetailsBack();
    void ResetInputField(engine::InputField* inputField);
    void OnStateButton();
    void OnStateSelectResponse(bool isDone);
    void OnSMSButton();
    void OnEmailButton();
    void ResetUserPermissons();
    void ShowPermissonText(engine::GameObject* parent, bool isAllowed);
    void OnSubmitUserDetails();
    void OnUpdateUserDetailsSuccess();
    void OnUpdateUserDetailsFailed();
    void OnTnC();

    // Bonuses, winners, prize, review and quit.
    void CheckForJoinnigBonus();
    void CheckForConsecutiveLostBonus();
    void SetCoinToServer(int bonusAmount);
    void CheckForWinnersList();
    void OnPrizeButton();
    void RequestForStoreReview();
    void ShowOfferSplash();
    void OnQuitYes();

    // The OTP countdown text for a number of seconds left: "01:29".
    static std::string FormatCountdown(float secondsLeft);
    // The time to the next result as the server writes it, "07:25:19", in seconds; none for other text.
    static std::optional<int> ParseClock(const std::string& text);
    static std::string FormatClock(int seconds);
    // Number of characters (code points) of a UTF-8 text.
    static std::size_t CharacterCount(const std::string& text);

private:
    void WireButtons();
    void WireSignInForms();
    // The OTP was sent: the OTP panel slides in with its header and a fresh countdown.
    void ShowOtpPanel(bool newUser);
    void HomeArrival(HomeForm form);
    // The profile labels (name, coins) from the records of the last answers.
    void FillProfile();
    // A call failed: tell the player and, where asked, offer the splash's retry button. A call
    // that got no usable answer opens the server panel, whose Retry runs `retry`.
    void OnEntryFailed(core::ErrorMessage message, bool offerRetry, std::function<void()> retry = {});
    // True when the call was accepted; otherwise the player is told why (refused, no network, the
    // server down or answering with an error).
    template <class Record>
    bool Accepted(const api::Outcome<Record>& outcome, std::function<void()> retry = {}, bool offerRetry = false) {
        if (!outcome)
            OnEntryFailed(api::MessageFor(outcome), offerRetry, api::NoUsableAnswer(outcome) ? retry : nullptr);
        return static_cast<bool>(outcome);
    }
    void ShowServerTrouble(core::ErrorMessage cause, std::function<void()> retry);
    // True (and the server question shown) when the settings name no server a player can reach.
    bool AskForServer();
    void OnServerSetupSave();
    void CloseServerTrouble();

    // The round trips, each holding the loading overlay while it runs.
    // Shows the time to the next result, counting it down each second and asking again at zero.
    engine::Task ResultTime();
    static constexpr double kResultTimeRetrySeconds = 30;
    // The time to the next result while the server has not told it.
    static constexpr const char* kNoResultTime = "--:--:--";
    // The back key: closes the topmost popup, answers No on the quit prompt, else asks to quit.
    void OnBack();
    bool PanelOpen(const engine::GameObject* panel) const;
    core::QuickData::Stage ShownSignInStage() const;
    void ShowResultTime(const std::string& remaining);
    engine::Task ArriveHome(HomeForm form, bool offerRetry);
    engine::Task FreeGameEntry();
    engine::Task CashGameEntry(int gameNo);
    engine::Task GuestEntry();
    engine::Task RequestOtp(std::string number, bool newUser);
    engine::Task VerifyOtp(std::string otp, bool newUser);
    engine::Task ResendOtp();
    engine::Task UpdateUserDetails(std::string userName, std::string fullName, std::string state);
    engine::Task JoiningBonusCheck();
    engine::Task CreditLossBonus(int bonusAmount);
    engine::Task WinnersCheck();
    engine::Task ShowPrizes();
    void RetryEntry();
    void OpenUrl(const std::string& url);
    bool IsSignedIn();
    std::string StoredUserId();
    static bool ProfileIncomplete();
    void SetConsentDisplay(engine::Button* button, bool isAllowed);
    engine::Task DelayedCall(float seconds, std::function<void()> action);

    // The overlay and the popup shown for every room's calls (core/LoadingOverlay, core/ErrorMessages).
    core::LoadingOverlay::Connection loadingConnection;
    core::ErrorPopup::Connection errorConnection;
    core::ServerTrouble::Connection troubleConnection;
    std::function<void()> troubleRetry;
    engine::TaskHandle otpTimerTask;
    std::function<void()> retryAction;
    // The choice that stood before the state picker opened (empty: none).
    std::string stateBeforePicker;
    bool quitKeyHandled = false;
    bool guestEntryPending = false;
    engine::PanelPositions Positions() const;
};
