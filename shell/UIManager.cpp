#include "shell/UIManager.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "api/API.h"
#include "api/GetCoinsTransaction.h"
#include "api/GetMyTransactions.h"
#include "api/GetWinners.h"
#include "api/RemainingTime.h"
#include "api/SetCoinsTransaction.h"
#include "api/TransactionRows.h"
#include "core/Constraints.h"
#include "core/SoundManager.h"
#include "core/UserManager.h"
#include "duel/AasPaasGameplayManager.h"
#include "engage/OfferSplashManager.h"
#include "engage/QuickPlayStoreReviewManager.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/Services.h"
#include "engine/services/Dates.h"
#include "engine/services/Device.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"
#include "i18n/I18N.h"
#include "numberdraw/GameplayDataManager.h"
#include "numberdraw/GameplayManager.h"
#include "numberdraw/GameplaySetingManager.h"
#include "numberdraw/PrizeManager.h"
#include "profile/DPManager.h"
#include "profile/ProfileManager.h"
#include "profile/WinnersManager.h"
#include "quiz/QuizManager.h"
#include "shell/SplashVideoPlayer.h"

using api::API;
using api::GetCoinsTransaction;
using api::GetMyTransactions;
using api::GetWinners;
using api::RemainingTime;
using api::SetCoinsTransaction;
using api::TransactionRows;

UIManager* UIManager::instance = nullptr;

namespace {

constexpr int kMessageNumberLength = 0;
constexpr int kMessageUserNotExist = 1;
constexpr int kMessageUserExists = 2;
constexpr int kMessageOtpIncomplete = 3;
constexpr int kMessageOtpRejected = 4;
constexpr int kMessageUserNameEmpty = 5;
constexpr int kMessageFullNameEmpty = 6;
constexpr int kMessageStateEmpty = 7;
constexpr int kMessageAgeNotDeclared = 8;
constexpr int kMessageTncNotAccepted = 9;
constexpr int kMessageNoNetwork = 10;
constexpr int kMessageRefused = 11;
constexpr int kMessageBuyCoins = 13;
constexpr int kMessageGuest = 17;
constexpr int kMessageEmailInvalid = 18;
constexpr int kMessageLinkUnavailable = 19;

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// A flag callback cannot tell a refusal from a lost connection; the status field can: the call
// writes it only when the server answered, so it is cleared before the call.
int MessageForFailedCall(const std::optional<std::string>& status) {
  return status.has_value() ? kMessageRefused : kMessageNoNetwork;
}

std::string TextOrEmpty(const std::optional<std::string>& text) { return text.value_or(""); }

void SetLabel(engine::Label* label, const std::string& text) {
  if (label != nullptr) label->text = text;
}

}  // namespace

std::string UIManager::FormatCountdown(float secondsLeft) {
  const int whole = static_cast<int>(std::floor(secondsLeft));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d", whole / 60, whole % 60);
  return buffer;
}

std::size_t UIManager::CharacterCount(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

void UIManager::Awake() { instance = this; }

void UIManager::OnDestroy() {
  loadingConnection = {};
  errorConnection = {};
  if (instance == this) instance = nullptr;
}

void UIManager::Start() {
  loadingConnection = core::LoadingOverlay::Connect([this](bool shown) {
    if (loadingPanel != nullptr) loadingPanel->SetActive(shown);
  });
  errorConnection = core::ErrorPopup::Connect([this](core::ErrorMessage message) {
    ShowErrorPoup(static_cast<int>(message));
  });
  auto& prefs = *Services().prefs;
  prefs.SetInt("GamePlayCountForReview", prefs.GetInt("GamePlayCountForReview") + 1);

  ShowLoading(true);
  StartTask(API::GetRemainingTimeEnumerator([this](bool) {
    ShowLoading(false);
    const std::string remaining = TextOrEmpty(RemainingTime::remainingTime);
    if (gameplaySetingManager != nullptr) SetLabel(gameplaySetingManager->remainingTimeText, remaining);
    if (gameplayManager != nullptr) {
      SetLabel(gameplayManager->resultTimeEnText, remaining);
      SetLabel(gameplayManager->resultTimeHiText, remaining);
    }
  }));

  data->gameStage = core::QuickData::Stage::Splash;
  StopMusic();
  WireButtons();

  if (prefs.GetInt("IsFromHome") == 1) {
    OnPlayNowOnHome();
  } else if (prefs.GetInt("IsReplay") == 0) {
    PlayNowImmediately();
  } else {
    OnFreeGame();
    SetGame(prefs.GetInt("GameTypeNo"));
  }

  if (languageManager != nullptr) languageManager->setLanguage(std::string_view("EN"));
  WireSignInForms();
}

void UIManager::WireButtons() {
  advisoryButton->onClick += [this] { OpenUrl(core::Constraints::advisoryURL); };
  bonusInfoButton->onClick += [this] { bonusInfoAnim->SetTrigger("On"); };
  for (engine::Button* b : {bonusInfoSkipButton, bonusInfoAvailButton, bonusInfoCloseButton}) {
    b->onClick += [this] { bonusInfoAnim->SetTrigger("Off"); };
  }
  for (std::size_t i = 0; i < gamesTypeButtons.size(); ++i) {
    const int gameNo = static_cast<int>(i) + 1;
    gamesTypeButtons[i]->onClick += [this] { OnFreeGame(); };
    gamesTypeButtons[i]->onClick += [this, gameNo] { SetGame(gameNo); };
  }
  prizeButton->onClick += [this] { OnPrizeButton(); };
  userAccountButton->onClick += [this] { OnAccount(); };
  if (homeAccountButton != nullptr) homeAccountButton->onClick += [this] { OnAccount(); };
  retryButton->onClick += [this] { RetryEntry(); };
}

void UIManager::WireSignInForms() {
  signInToggle->onValueChanged += [this](bool on) {
    if (on) OnSignToogle(core::QuickData::Stage::signIn);
  };
  signUpToggle->onValueChanged += [this](bool on) {
    if (on) OnSignToogle(core::QuickData::Stage::signUp);
  };
  requestOtpButton->onClick += [this] { OnRequestOTP(); };
  submitOTP->onClick += [this] { OnSubmitOTP(); };
  resendOTPButton->onClick += [this] { OnResendOTP(); };
  otpPanelBackButton->onClick += [this] { OnOTPPanelBackButton(); };
  stateButton->onClick += [this] { OnStateButton(); };
  stateSelectDone->onClick += [this] { OnStateSelectResponse(true); };
  stateSelectCancel->onClick += [this] { OnStateSelectResponse(false); };
  submitUserDetails->onClick += [this] { OnSubmitUserDetails(); };
  if (userDetailsBackButton != nullptr) userDetailsBackButton->onClick += [this] { OnUserDetailsBack(); };
  smsButton->onClick += [this] { OnSMSButton(); };
  emailButton->onClick += [this] { OnEmailButton(); };

  statesListObject->gameObject->SetActive(false);
  stateScrollBlocker->SetActive(false);
  stateText->gameObject->SetActive(false);
  stateLabel->gameObject->SetActive(true);
  userDetails = core::UserDetails{};

  tncEnButton->onClick += [this] { OpenUrl(core::Constraints::tncURL); };
  tncHiButton->onClick += [this] { OpenUrl(core::Constraints::tncURL); };
  privacyEnButton->onClick += [this] { OpenUrl(core::Constraints::privacyPolicyURL); };
  privacyHiButton->onClick += [this] { OpenUrl(core::Constraints::privacyPolicyURL); };
  ResetUserPermissons();

  guestButton->onClick += [this] { OnGuestGameSelection(); };
  realGameButton->onClick += [this] { OnRealGame(); };
  freeGameButton->onClick += [this] { OnFreeGame(); };
  addCashButton->onClick += [this] { OnAddCash(); };
  addCoinsButton->onClick += [this] { OnAddCoins(); };
  accountsBackButton->onClick += [this] { OnAccountsBack(); };
  paymentBackButton->onClick += [this] { ActivePanel(paymentPanel, false); };
  welcomeBonusClaimButton->onClick += [this] { ActivePanel(welcomeBonusPanel, false); };
  consecutiveLostBonusClaimButton->onClick += [this] { ActivePanel(consecutiveLostBonusPanel, false); };
  quitYes->onClick += [this] { OnQuitYes(); };
  quitNo->onClick += [this] { ActivePanel(quitPanel, false); };

  static const char* const kCodes[] = {"EN", "HI"};
  for (std::size_t i = 0; i < languageButtons.size() && i < 2; ++i) {
    languageButtons[i]->onClick += [this, i] { SelectLanguage(kCodes[i]); };
  }
  for (std::size_t i = 0; i < homeLanguageButtons.size() && i < 2; ++i) {
    homeLanguageButtons[i]->onClick += [this, i] { SelectLanguage(kCodes[i]); };
  }
}

void UIManager::Update() {
  if (guestEntryPending && !loadingPanel->ActiveSelf()) ShowLoading(true);
  // The back key opens the quit prompt; one slide per hold, not a restarted tween every frame.
  if (engine::Input::GetKey(engine::Key::Escape)) {
    if (!quitKeyHandled) ActivePanel(quitPanel, true);
    quitKeyHandled = true;
  } else {
    quitKeyHandled = false;
  }
}

void UIManager::OnApplicationQuit() {
  Services().log->Info("Inside QUIT");
  Services().prefs->SetInt("IsReplay", 0);
}

// ---------------------------------------------------------------------------------------------
// Shared helpers

void UIManager::ShowErrorPoup(int activeErrIndex) {
  for (std::size_t i = 0; i < errorMessagesList.size(); ++i) {
    errorMessagesList[i]->SetActive(static_cast<int>(i) == activeErrIndex);
  }
  if (errorPopupAnim != nullptr && errorPopupAnim->IsInState("PopUpIdle")) errorPopupAnim->SetTrigger("On");
}

void UIManager::ActivePanel(engine::GameObject* panel, bool status) {
  if (panel != nullptr) engine::ActivePanel(*panel, status, Positions());
}

void UIManager::ActivePanelImmediately(engine::GameObject* panel, bool status) {
  if (panel != nullptr) engine::ActivePanelImmediately(*panel, status, Positions());
}

engine::PanelPositions UIManager::Positions() const { return {data->inPos, data->outPos, data->duration}; }

void UIManager::ShowLoading(bool shown) { loadingPanel->SetActive(shown); }

void UIManager::PlayMusic() {
  if (Services().prefs->GetString("SoundState") == "False") return;
  if (soundManager != nullptr && soundManager->gameMusicAS != nullptr) soundManager->gameMusicAS->Play();
}

void UIManager::StopMusic() {
  // Restarts the music from its beginning when it is playing; never silences it.
  engine::AudioSource* music = soundManager != nullptr ? soundManager->gameMusicAS : nullptr;
  if (music != nullptr && music->IsPlaying()) music->Play();
}

void UIManager::OpenUrl(const std::string& url) {
  // A tap that opens nothing must say why.
  if (!Services().device->OpenURL(url)) ShowErrorPoup(kMessageLinkUnavailable);
}

bool UIManager::IsSignedIn() { return Services().prefs->GetInt("IsLoggedIn") == 1; }

std::string UIManager::StoredUserId() { return Services().prefs->GetString("userId"); }

bool UIManager::ProfileIncomplete() {
  const auto& fullName = core::UserDetails::fullName;
  return fullName.has_value() && (*fullName == "null" || fullName->empty());
}

engine::Task UIManager::DelayedCall(float seconds, std::function<void()> action) {
  co_await engine::Wait(seconds);
  action();
}

void UIManager::OnEntryFailed(int messageIndex, bool offerRetry) {
  guestEntryPending = false;
  ShowLoading(false);
  ShowErrorPoup(messageIndex);
  if (offerRetry) retryButton->gameObject->SetActive(true);
}

void UIManager::RetryEntry() {
  retryButton->gameObject->SetActive(false);
  if (retryAction) {
    auto action = retryAction;
    action();
  }
}

// ---------------------------------------------------------------------------------------------
// Routing and home arrival

void UIManager::PlayNowImmediately() {
  if (splashVideoPlayer != nullptr) splashVideoPlayer->Stop();
  if (IsSignedIn()) {
    ShowLoading(true);
    retryAction = [this] { PlayNowImmediately(); };
    FetchWalletThen(Services().prefs->GetInt("GameType"), true, [this] { HomeArrival(HomeForm::NormalStart); });
  } else {
    data->gameStage = core::QuickData::Stage::signIn;
    ActivePanelImmediately(userPanel, true);
  }
  RequestForStoreReview();
}

void UIManager::OnPlayNowOnHome() {
  if (IsSignedIn()) {
    ShowLoading(true);
    ActivePanelImmediately(gameTypePanel, true);
    // The home panel is already in place: its game buttons repeat the fetch.
    FetchWalletThen(Services().prefs->GetInt("GameType"), false, [this] { HomeArrival(HomeForm::HomeReload); });
  } else {
    data->gameStage = core::QuickData::Stage::signIn;
    ActivePanel(userPanel, true);
  }
}

void UIManager::SelectLanguage(const std::string& language) {
  if (languageManager != nullptr) languageManager->setLanguage(std::string_view(language));
  Services().prefs->SetInt("IsLanguageSet", 1);
  PlayNow();
}

void UIManager::PlayNow() {
  if (IsSignedIn()) {
    ShowLoading(true);
    retryAction = [this] { PlayNow(); };
    GetCoinsTransaction::status.reset();
    StartTask(API::GetCoinsEnumerator(StoredUserId(), [this](bool ok) {
      if (ok) {
        HomeArrival(HomeForm::Language);
      } else {
        OnEntryFailed(MessageForFailedCall(GetCoinsTransaction::status), false);
      }
    }));
  } else {
    data->gameStage = core::QuickData::Stage::signIn;
    ActivePanel(userPanel, true);
  }
  RequestForStoreReview();
}

void UIManager::HomeArrival(HomeForm form) {
  Services().log->Info("Sign In Success");
  retryButton->gameObject->SetActive(false);
  if (profileManager != nullptr) {
    if (Services().prefs->GetInt("PlayerType") == -1) {
      profileManager->SetProfileDetailsForGuest();
    } else {
      profileManager->SetProfileDetailsForReal();
    }
  }
  if (form != HomeForm::HomeReload) ShowLoading(false);
  CheckForJoinnigBonus();
  CheckForConsecutiveLostBonus();
  CheckForWinnersList();
  if (form == HomeForm::HomeReload) {
    ActivePanelImmediately(gameTypePanel, true);
  } else {
    ActivePanel(gameTypePanel, true);
  }
  if (form == HomeForm::NormalStart) StartTask(DelayedCall(data->duration, [this] { ShowOfferSplash(); }));
  PlayMusic();
}

// ---------------------------------------------------------------------------------------------
// Game entry

void UIManager::SetGame(int gameNo) {
  Services().prefs->SetInt("GameTypeNo", gameNo);
  data->game = static_cast<core::QuickData::Games>(gameNo);
  if (gameNo > 1 && aasPaasGameplayManager != nullptr) aasPaasGameplayManager->SetAasPaasByPaasGameData(gameNo);
}

void UIManager::ActiveGame() {
  const int game = static_cast<int>(data->game);
  if (gamesPanel.size() > 0) gamesPanel[0]->SetActive(game < 2);
  if (gamesPanel.size() > 1) gamesPanel[1]->SetActive(game > 1);
}

void UIManager::OnFreeGame() {
  ShowLoading(true);
  // The game buttons stay on the home panel, so a failed entry can be tried again.
  FetchWalletThen(0, false, [this] {
    auto& prefs = *Services().prefs;
    Services().log->Info("Sign In Success");
    ShowLoading(false);
    data->gameType = core::QuickData::GamepType::Free;
    prefs.SetInt("PlayerType", 0);
    prefs.SetInt("GameType", 0);
    if (dpManager != nullptr) dpManager->LoadImageFromServer();
    if (profileManager != nullptr) {
      profileManager->SetProfileDetailsForReal();
      profileManager->SetProfileMenuForGames(prefs.GetInt("PlayerType"));
    }
    CheckForJoinnigBonus();
    CheckForWinnersList();
    ActiveGame();
    if (prefs.GetInt("IsReplay") != 0) ActivePanel(gameTypePanel, true);
    ActivePanel(gameLoadPanel, true);
    PlayMusic();
  });
}

void UIManager::OnRealGame() {
  auto& prefs = *Services().prefs;
  if (ProfileIncomplete()) {
    PlayMusic();
    ActivePanelImmediately(gameTypePanel, false);
    ActivePanel(userdetailsPanel, true);
  } else {
    ActivePanel(userAccountPanel, true);
  }
  data->gameType = core::QuickData::GamepType::Real;
  prefs.SetInt("PlayerType", 1);
  prefs.SetInt("GameType", 1);
  if (dpManager != nullptr) dpManager->LoadImageFromServer();
  if (profileManager != nullptr) profileManager->SetProfileMenuForGames(prefs.GetInt("PlayerType"));
}

void UIManager::OnGuestGameSelection() {
  // A second tap during the notice would sign in a second guest account.
  if (guestEntryPending) return;
  // The spinner stands from the tap until the game shows (Update holds it between the calls).
  guestEntryPending = true;
  ShowLoading(true);
  ShowErrorPoup(kMessageGuest);
  StartTask(DelayedCall(3.0f, [this] { OnGuestGame(); }));
}

void UIManager::OnGuestGame() {
  ShowLoading(true);
  auto networkError = [this] { OnEntryFailed(kMessageNoNetwork, false); };
  StartTask(API::SignInEnumerator(
      std::string(),
      true,
      [this, networkError] {
        RequestSessionData();
        StartTask(API::GetUserNameForGuestEnumerator(
            StoredUserId(),
            [this] {
              FetchWalletThen(0, false, [this] {
                auto& prefs = *Services().prefs;
                Services().log->Info("Sign In Success");
                data->gameType = core::QuickData::GamepType::Guest;
                prefs.SetInt("PlayerType", -1);
                prefs.SetInt("GameType", 0);
                prefs.SetInt("IsLoggedIn", 1);
                if (profileManager != nullptr) {
                  profileManager->SetProfileDetailsForGuest();
                  profileManager->SetProfileMenuForGames(prefs.GetInt("PlayerType"));
                }
                if (dpManager != nullptr) dpManager->LoadImageFromServer();
                guestEntryPending = false;
                CheckForJoinnigBonus();
                CheckForWinnersList();
                ActivePanel(gameLoadPanel, true);
              });
            },
            [this] { OnEntryFailed(kMessageRefused, false); },
            networkError));
      },
      [this] { OnEntryFailed(kMessageUserNotExist, false); },
      networkError));
}

void UIManager::OnAccount() {
  if (gameplayManager != nullptr) ActivePanel(gameplayManager->accountPanel, true);
}

void UIManager::OnAddCash() { ActivePanel(paymentPanel, true); }

void UIManager::OnGameAreaHome() {
  ActivePanel(gameLoadPanel, false);
  PlayNow();
}

void UIManager::OnAccountsBack() { ActivePanel(userAccountPanel, false); }

void UIManager::OnAddCoins() {
  // Coins cannot be bought yet; a button that answers nothing looks broken.
  ShowErrorPoup(kMessageBuyCoins);
}

// ---------------------------------------------------------------------------------------------
// Sign-in, sign-up and OTP

void UIManager::OnSignToogle(core::QuickData::Stage stage) {
  // The typed number stays: a player who picked the wrong tab should not type it again.
  data->gameStage = stage;
}

void UIManager::OnRequestOTP() {
  const std::string number = mobileNoInputField->Text();
  if (CharacterCount(number) != 10) {
    ShowErrorPoup(kMessageNumberLength);
    return;
  }
  if (data->gameStage == core::QuickData::Stage::signUp) {
    ShowLoading(true);
    StartTask(API::SignUpEnumerator(number, [this] { OnSignUpSuccess(); }, [this] { OnUserAlreadyExist(); },
                                    [this] { OnNetworkError(); }));
  } else if (data->gameStage == core::QuickData::Stage::signIn) {
    ShowLoading(true);
    StartTask(API::SignInEnumerator(number, false, [this] { OnSignInSuccess(); }, [this] { OnUserNotExist(); },
                                    [this] { OnNetworkError(); }));
  }
}

void UIManager::FetchWalletThen(int gameType, bool offerRetry, std::function<void()> onSuccess) {
  GetMyTransactions::status.reset();
  StartTask(API::GetMyTransactionsEnumerator(StoredUserId(), gameType,
                                             [this, offerRetry, onSuccess = std::move(onSuccess)](bool ok) {
                                               if (ok) {
                                                 onSuccess();
                                               } else {
                                                 OnEntryFailed(MessageForFailedCall(GetMyTransactions::status), offerRetry);
                                               }
                                             }));
}

void UIManager::OnSignInSuccess() { ShowOtpPanel(false); }

void UIManager::OnSignUpSuccess() { ShowOtpPanel(true); }

void UIManager::ShowOtpPanel(bool newUser) {
  ShowLoading(false);
  Services().prefs->SetString("UserMobNo", mobileNoInputField->Text());
  userMobNoLabel->text = Services().prefs->GetString("UserMobNo");
  signInHeader->SetActive(!newUser);
  newUserHeader->SetActive(newUser);
  ActivePanel(OTPPanel, true);
  otpTimerTask.Stop();
  otpTimerTask = StartTask(OTPTimer(data->otpExpireDuration));
}

void UIManager::OnUserNotExist() {
  ShowLoading(false);
  ShowErrorPoup(kMessageUserNotExist);
}

void UIManager::OnUserAlreadyExist() {
  ShowLoading(false);
  ShowErrorPoup(kMessageUserExists);
}

void UIManager::OnNetworkError() {
  ShowLoading(false);
  ShowErrorPoup(kMessageNoNetwork);
}

engine::Task UIManager::OTPTimer(float duration) {
  engine::Label* resendLabel = resendOTPButton->gameObject->GetComponentInChildren<engine::Label>();
  resendOTPButton->interactable = false;
  if (resendLabel != nullptr) resendLabel->color = data->disabledRedColor;
  otpExpireTimer = duration;
  while (otpExpireTimer > 0.0f) {
    otpExpireTimer -= static_cast<float>(engine::Time::deltaTime);
    if (otpExpireTimer > 0.0f) {
      otpTimer->text = FormatCountdown(otpExpireTimer);
      co_await engine::NextFrame();
    }
  }
  resendOTPButton->interactable = true;
  if (resendLabel != nullptr) resendLabel->color = data->enabledRedColor;
}

void UIManager::OnSubmitOTP() {
  const std::string otp = otpInputField->Text();
  if (static_cast<int>(CharacterCount(otp)) != otpInputField->characterLimit) {
    ShowErrorPoup(kMessageOtpIncomplete);
    return;
  }
  if (!(otpExpireTimer > 0.0f)) {
    ShowErrorPoup(kMessageOtpIncomplete);
    return;
  }
  const core::QuickData::Stage stage = data->gameStage;
  if (stage != core::QuickData::Stage::signIn && stage != core::QuickData::Stage::signUp) return;
  ShowLoading(true);
  StartTask(API::VerifyOtpEnumerator(
      userMobNoLabel->text, otp,
      [this, stage] {
        if (stage == core::QuickData::Stage::signUp) {
          OnValidSignUpOtp();
        } else {
          OnValidSignInOtp();
        }
      },
      [this] { OnInvalidOtp(); }, [this] { OnNetworkError(); }));
}

void UIManager::OnValidSignInOtp() {
  RequestSessionData();
  ShowLoading(false);
  if (ProfileIncomplete()) {
    ActivePanel(userdetailsPanel, true);
    return;
  }
  auto& prefs = *Services().prefs;
  prefs.SetInt("GameType", 0);
  prefs.SetInt("IsLoggedIn", 1);
  prefs.SetInt("PlayerType", 0);
  PlayNowImmediately();
}

void UIManager::RequestSessionData() {
  if (quizManager != nullptr) quizManager->GetQuizQuestionFromServer();
  if (gameplayManager == nullptr) return;
  gameplayManager->GetJackpotAmount();
  // Asked at start without a sign-in, today's numbers were refused: the game screen showed empty balls.
  GameplayDataManager* draw = gameplayManager->gameplayDataManager;
  if (draw != nullptr && draw->seenWinningBlackNumbers.empty()) {
    StartTask(API::GetSeenWinningNumberEnumerator(draw->seenWinningNumberDelegate));
  }
}

void UIManager::OnValidSignUpOtp() {
  RequestSessionData();
  ShowLoading(false);
  ActivePanel(userdetailsPanel, true);
}

void UIManager::OnInvalidOtp() {
  ShowLoading(false);
  ShowErrorPoup(kMessageOtpRejected);
}

void UIManager::OnResendOTP() {
  const core::QuickData::Stage stage = data->gameStage;
  if (stage != core::QuickData::Stage::signIn && stage != core::QuickData::Stage::signUp) return;
  ShowLoading(true);
  StartTask(API::ResendOtpEnumerator(userMobNoLabel->text, false, [this] { OnResendOTPSuccess(); },
                                     [this] { OnResendOTPFailed(); }, [this] { OnNetworkError(); }));
}

void UIManager::OnResendOTPSuccess() {
  ShowLoading(false);
  ResetInputField(otpInputField);
  otpExpireTimer = 0.0f;
  otpTimerTask.Stop();
  otpTimerTask = StartTask(OTPTimer(data->otpExpireDuration));
  Services().log->Info("Resend OTP Success");
}

void UIManager::OnResendOTPFailed() {
  ShowLoading(false);
  ShowErrorPoup(kMessageRefused);
}

void UIManager::OnOTPPanelBackButton() {
  // Back to the number as it was typed, to mend it or ask again.
  ActivePanel(OTPPanel, false);
  ResetInputField(otpInputField);
}

void UIManager::OnUserDetailsBack() {
  // The account exists once its OTP was verified: back to the sign-in form, where it signs in.
  ActivePanel(userdetailsPanel, false);
  ActivePanel(OTPPanel, false);
  ResetInputField(otpInputField);
  otpTimerTask.Stop();
}

void UIManager::ResetInputField(engine::InputField* inputField) {
  if (inputField != nullptr) inputField->SetText("");
}

void UIManager::OnStateButton() {
  // Remember the standing choice so that Cancel can put it back.
  stateBeforePicker = stateText->gameObject->ActiveSelf() ? stateText->text : std::string();
  stateScrollBlocker->SetActive(true);
  statesListObject->gameObject->SetActive(true);
  stateLabel->gameObject->SetActive(false);
  stateText->gameObject->SetActive(true);
}

void UIManager::OnStateSelectResponse(bool isDone) {
  if (!isDone) {
    stateText->text = stateBeforePicker;
    const bool hadChoice = !stateBeforePicker.empty();
    stateText->gameObject->SetActive(hadChoice);
    stateLabel->gameObject->SetActive(!hadChoice);
  } else {
    stateText->gameObject->SetActive(true);
    stateLabel->gameObject->SetActive(false);
  }
  statesListObject->gameObject->SetActive(false);
  stateScrollBlocker->SetActive(false);
}

void UIManager::SetConsentDisplay(engine::Button* button, bool isAllowed) {
  if (auto* image = button->gameObject->GetComponent<engine::Image>()) {
    image->sprite = isAllowed ? allowSprite : preventSprite;
  }
  ShowPermissonText(button->gameObject->Parent(), isAllowed);
}

void UIManager::OnSMSButton() {
  userDetails.isSMSAllowed = !userDetails.isSMSAllowed;
  SetConsentDisplay(smsButton, userDetails.isSMSAllowed);
}

void UIManager::OnEmailButton() {
  userDetails.isEmailAllowed = !userDetails.isEmailAllowed;
  SetConsentDisplay(emailButton, userDetails.isEmailAllowed);
}

void UIManager::ResetUserPermissons() {
  userDetails.isSMSAllowed = false;
  userDetails.isEmailAllowed = false;
  SetConsentDisplay(smsButton, false);
  SetConsentDisplay(emailButton, false);
}

void UIManager::ShowPermissonText(engine::GameObject* parent, bool isAllowed) {
  if (parent == nullptr || parent->ChildCount() < 5) return;
  parent->GetChild(3)->SetActive(isAllowed);
  parent->GetChild(4)->SetActive(!isAllowed);
}

void UIManager::OnSubmitUserDetails() {
  const std::string userName = userNameInputField->Text();
  const std::string fullName = fullNameInputField->Text();
  const std::string state = stateText->text;
  if (userName.empty()) return ShowErrorPoup(kMessageUserNameEmpty);
  if (fullName.empty()) return ShowErrorPoup(kMessageFullNameEmpty);
  if (state.empty()) return ShowErrorPoup(kMessageStateEmpty);
  if (!ageDeclarationCheckBox->IsOn()) return ShowErrorPoup(kMessageAgeNotDeclared);
  if (!tncCheckBox->IsOn()) return ShowErrorPoup(kMessageTncNotAccepted);
  if (!emailInputField->Text().empty() && !engine::IsEmailAddress(emailInputField->Text())) return ShowErrorPoup(kMessageEmailInvalid);

  ShowLoading(true);
  StartTask(API::UpdateUserDetailsEnumerator(
      Services().prefs->GetString("UserMobNo"), "ANDROID", Services().device->DeviceUniqueIdentifier(), "false", "false",
      TextOrEmpty(core::UserDetails::userId), userName, fullName, emailInputField->Text(), state,
      referralCodeInputField->Text(), TrueFalse(userDetails.isSMSAllowed), TrueFalse(userDetails.isEmailAllowed),
      TrueFalse(ageDeclarationCheckBox->IsOn()), TrueFalse(tncCheckBox->IsOn()),
      [this] { OnUpdateUserDetailsSuccess(); }, [this] { OnUpdateUserDetailsFailed(); }, [this] { OnNetworkError(); }));
}

void UIManager::OnUpdateUserDetailsSuccess() {
  ShowLoading(false);
  Services().prefs->SetInt("IsLoggedIn", 1);
  ActivePanel(gameTypePanel, true);
  if (profileManager != nullptr) profileManager->SetProfileDetailsForReal();
  // A new player's wallet has not been fetched yet: without it home shows empty coin and winning
  // figures. The welcome panel waits for the first game entry, so home is seen first.
  GetMyTransactions::status.reset();
  StartTask(API::GetMyTransactionsEnumerator(StoredUserId(), Services().prefs->GetInt("GameType"), [this](bool ok) {
    if (ok && profileManager != nullptr) profileManager->SetProfileDetailsForReal();
  }));
}

void UIManager::OnUpdateUserDetailsFailed() {
  ShowLoading(false);
  ShowErrorPoup(kMessageRefused);
}

void UIManager::OnTnC() { OpenUrl(core::Constraints::tncURL); }

// ---------------------------------------------------------------------------------------------
// Bonuses, winners, prize, review and quit

void UIManager::CheckForJoinnigBonus() {
  ShowLoading(true);
  StartTask(API::GetMyTransactionsEnumerator(
      StoredUserId(), Services().prefs->GetInt("GameType"), [this](bool) {
        if (gameplayManager != nullptr) SetLabel(gameplayManager->prizeAmountText, TextOrEmpty(GetMyTransactions::winning));
        ShowLoading(false);
        if (GetMyTransactions::coinListCount != 1) return;

        auto& log = *Services().log;
        auto& dates = *Services().dates;
        if (!core::UserDetails::currentDateTime.has_value()) {
          log.Info("Joining bonus check skipped: today's draw date is not known yet");
          return;
        }
        const auto today = dates.Parse(*core::UserDetails::currentDateTime);
        if (!today) {
          log.Warning("Joining bonus check skipped: draw date is not a date: " + *core::UserDetails::currentDateTime);
          return;
        }
        const auto rows = TransactionRows::transactionsDict.find(0);
        const std::string joined =
            rows == TransactionRows::transactionsDict.end() ? std::string() : TextOrEmpty(rows->second.at("TransactionDate"));
        const auto joinedDate = dates.Parse(joined);
        log.Info("Current Date= " + dates.ShortDate(*today));
        if (!joinedDate) {
          log.Warning("Joining bonus check skipped: transaction date is not a date: " + joined);
          return;
        }
        log.Info("User Date= " + dates.ShortDate(*joinedDate));
        if (today->Date() == joinedDate->Date()) ActivePanel(welcomeBonusPanel, true);
      }));
}

void UIManager::CheckForConsecutiveLostBonus() {
  // The count is reset by the credit's success, so a failed credit keeps the earned bonus due.
  if (Services().prefs->GetInt("ConsecutiveLostCount") >= data->consecutiveLostCountLimit) SetCoinToServer(500);
}

void UIManager::SetCoinToServer(int bonusAmount) {
  ShowLoading(true);
  auto& prefs = *Services().prefs;
  int userId = 0;
  try {
    userId = std::stoi(prefs.GetString("userId"));
  } catch (const std::exception&) {
    userId = 0;
  }
  SetCoinsTransaction::status.reset();
  StartTask(API::SetCoinsEnumerator(
      userId, prefs.GetInt("GameType"), bonusAmount, 1, "Bonus", core::UserDetails::userNumberId, 0, true, [this](bool ok) {
        if (!ok) {
          OnEntryFailed(MessageForFailedCall(SetCoinsTransaction::status), false);
          return;
        }
        if (gameplayManager != nullptr) SetLabel(gameplayManager->coinsAmountText, TextOrEmpty(SetCoinsTransaction::totalAmount));
        ShowLoading(false);
        Services().prefs->SetInt("ConsecutiveLostCount", 0);
        ActivePanel(consecutiveLostBonusPanel, true);
      }));
}

void UIManager::CheckForWinnersList() {
  ShowLoading(true);
  StartTask(API::GetMinimumAppVersionEnumerator());
  StartTask(API::GetWinnerListEnumerator(Services().prefs->GetInt("GameType"), [this](bool) {
    auto& prefs = *Services().prefs;
    const auto top = GetWinners::winnerDict.find(0);
    if (top != GetWinners::winnerDict.end()) {
      const auto& row = top->second;
      const auto field = [&row](const char* key) {
        const auto it = row.find(key);
        return it == row.end() ? std::string() : TextOrEmpty(it->second);
      };
      prefs.SetString("LastTopWinner", field("UserName"));
      prefs.SetString("LastTopWinnerAmount", field("Amount"));
    }
    if (gameplayManager != nullptr) {
      SetLabel(gameplayManager->winnerNameText, prefs.GetString("LastTopWinner"));
      SetLabel(gameplayManager->winnerAmountText, prefs.GetString("LastTopWinnerAmount"));
    }
    if (winnersManager != nullptr) winnersManager->OnWinnersList();
    ShowLoading(false);
  }));
}

void UIManager::OnPrizeButton() {
  ShowLoading(true);
  StartTask(API::GetMyTransactionsEnumerator(StoredUserId(), Services().prefs->GetInt("GameType"), [this](bool) {
    if (prizeManager != nullptr) {
      SetLabel(prizeManager->myWinningsText, TextOrEmpty(GetMyTransactions::winning));
      SetLabel(prizeManager->myLastMonthWinningsText, TextOrEmpty(GetMyTransactions::lastMonthWinning));
      // The day's jackpots are known from sign-in on; the panel would show empty boxes until a game's set-up.
      if (prizeManager->jackpot20Text != nullptr && prizeManager->jackpot100Text != nullptr) {
        prizeManager->SetJackpotForPrize();
      }
    }
    if (gameplayManager != nullptr) ActivePanel(gameplayManager->prizePanel, true);
    ShowLoading(false);
  }));
}

void UIManager::RequestForStoreReview() {
  auto& prefs = *Services().prefs;
  const int count = prefs.GetInt("GamePlayCountForReview");
  Services().log->Info("Review Requested for " + std::to_string(count));
  if (count < data->storeReviewCountLimit) return;
  prefs.SetInt("GamePlayCountForReview", 0);
  Services().log->Info("Review Shown " + std::to_string(prefs.GetInt("GamePlayCountForReview")));
  if (playStoreReviewManager != nullptr) playStoreReviewManager->RequestReview();
}

void UIManager::ShowOfferSplash() {
  if (offerSplashManager != nullptr) offerSplashManager->ShowOffersSplasah("On");
}

void UIManager::OnQuitYes() {
  Services().prefs->SetInt("IsReplay", 0);
  Services().device->Quit();
}

// ---------------------------------------------------------------------------------------------
// Field table

const engine::FieldTable<UIManager>& UIManager::Fields() {
  static const engine::FieldTable<UIManager> table =
      engine::FieldTable<UIManager>()
          .Field("userPanel", &UIManager::userPanel)
          .Field("OTPPanel", &UIManager::OTPPanel)
          .Field("userdetailsPanel", &UIManager::userdetailsPanel)
          .Field("gameTypePanel", &UIManager::gameTypePanel)
          .Field("gameLoadPanel", &UIManager::gameLoadPanel)
          .Field("userAccountPanel", &UIManager::userAccountPanel)
          .Field("paymentPanel", &UIManager::paymentPanel)
          .Field("welcomeBonusPanel", &UIManager::welcomeBonusPanel)
          .Field("consecutiveLostBonusPanel", &UIManager::consecutiveLostBonusPanel)
          .Field("quitPanel", &UIManager::quitPanel)
          .Field("loadingPanel", &UIManager::loadingPanel)
          .List("gamesPanel", &UIManager::gamesPanel, "gamesPanel")
          .List("gamesTypeButtons", &UIManager::gamesTypeButtons, "gamesTypeButtons")
          .List("errorMessagesList", &UIManager::errorMessagesList, "errorMessagesList")
          .Field("errorPopupAnim", &UIManager::errorPopupAnim, "errorPopup")
          .Field("splashVideoPlayer", &UIManager::splashVideoPlayer, "splashPanel")
          .Field("retryButton", &UIManager::retryButton)
          .Field("advisoryButton", &UIManager::advisoryButton)
          .Field("bonusInfoButton", &UIManager::bonusInfoButton)
          .Field("bonusInfoAnim", &UIManager::bonusInfoAnim, "bonusInfo")
          .Field("bonusInfoSkipButton", &UIManager::bonusInfoSkipButton)
          .Field("bonusInfoAvailButton", &UIManager::bonusInfoAvailButton)
          .Field("bonusInfoCloseButton", &UIManager::bonusInfoCloseButton)
          .Field("prizeButton", &UIManager::prizeButton)
          .Field("userAccountButton", &UIManager::userAccountButton)
          .Field("homeAccountButton", &UIManager::homeAccountButton)
          .Field("realGameButton", &UIManager::realGameButton)
          .Field("freeGameButton", &UIManager::freeGameButton)
          .List("languageButtons", &UIManager::languageButtons, "languageButtons")
          .List("homeLanguageButtons", &UIManager::homeLanguageButtons, "homeLanguageButtons")
          .Field("addCashButton", &UIManager::addCashButton)
          .Field("addCoinsButton", &UIManager::addCoinsButton)
          .Field("accountsBackButton", &UIManager::accountsBackButton)
          .Field("paymentBackButton", &UIManager::paymentBackButton)
          .Field("welcomeBonusClaimButton", &UIManager::welcomeBonusClaimButton)
          .Field("consecutiveLostBonusClaimButton", &UIManager::consecutiveLostBonusClaimButton)
          .Field("quitYes", &UIManager::quitYes)
          .Field("quitNo", &UIManager::quitNo)
          .Field("signInToggle", &UIManager::signInToggle)
          .Field("signUpToggle", &UIManager::signUpToggle)
          .Field("mobileNoInputField", &UIManager::mobileNoInputField)
          .Field("userDetailsBackButton", &UIManager::userDetailsBackButton)
          .Field("requestOtpButton", &UIManager::requestOtpButton)
          .Field("guestButton", &UIManager::guestButton)
          .Field("otpInputField", &UIManager::otpInputField)
          .Field("userMobNoLabel", &UIManager::userMobNoLabel)
          .Field("otpTimer", &UIManager::otpTimer)
          .Field("resendOTPButton", &UIManager::resendOTPButton)
          .Field("submitOTP", &UIManager::submitOTP)
          .Field("otpPanelBackButton", &UIManager::otpPanelBackButton)
          .Field("signInHeader", &UIManager::signInHeader)
          .Field("newUserHeader", &UIManager::newUserHeader)
          .Field("userNameInputField", &UIManager::userNameInputField)
          .Field("fullNameInputField", &UIManager::fullNameInputField)
          .Field("emailInputField", &UIManager::emailInputField)
          .Field("referralCodeInputField", &UIManager::referralCodeInputField)
          .Field("stateButton", &UIManager::stateButton)
          .Field("stateLabel", &UIManager::stateLabel)
          .Field("stateText", &UIManager::stateText)
          .Field("statesListObject", &UIManager::statesListObject)
          .Field("stateScrollBlocker", &UIManager::stateScrollBlocker)
          .Field("stateSelectDone", &UIManager::stateSelectDone)
          .Field("stateSelectCancel", &UIManager::stateSelectCancel)
          .Field("ageDeclarationCheckBox", &UIManager::ageDeclarationCheckBox)
          .Field("tncCheckBox", &UIManager::tncCheckBox)
          .Field("smsButton", &UIManager::smsButton)
          .Field("emailButton", &UIManager::emailButton)
          .Field("tncEnButton", &UIManager::tncEnButton)
          .Field("tncHiButton", &UIManager::tncHiButton)
          .Field("privacyEnButton", &UIManager::privacyEnButton)
          .Field("privacyHiButton", &UIManager::privacyHiButton)
          .Field("submitUserDetails", &UIManager::submitUserDetails)
          .Ref("soundManager", &UIManager::soundManager);
  return table;
}
