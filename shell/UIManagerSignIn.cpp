// UIManager: sign-in, sign-up, OTP and the user-details form.
#include "shell/UIManager.h"

#include "api/API.h"
#include "api/Calls.h"
#include "core/Constraints.h"
#include "core/PrefKeys.h"
#include "core/UserManager.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/services/Device.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"
#include "numberdraw/GameplayDataManager.h"
#include "numberdraw/GameplayManager.h"
#include "profile/PlayLimitsManager.h"
#include "profile/ProfileManager.h"
#include "quiz/QuizManager.h"
#include "shell/UIManagerHelpers.h"

using api::API;
using core::ErrorMessage;
using core::PrefKeys;
using shell::ShowError;
using shell::TextOrEmpty;
using shell::TrueFalse;

// Takes a player from a typed mobile number to a signed-in session. An accepted request opens the
// OTP panel and starts its countdown; a verified code leads straight into play or to the
// user-details form, whose accepted submission marks the player as logged in. data->gameStage, set
// by the tabs, decides whether the request and the code check follow the sign-in or the sign-up
// path. Button handlers check the input and start a coroutine, which makes the call and hands the
// result to one of the On... methods. The countdown and the submit check share otpExpireTimer.
core::QuickData::Stage UIManager::ShownSignInStage() const {
    // The form asks what its highlighted tab says, also after a language switch redrew it.
    return signUpToggle != nullptr && signUpToggle->IsOn() ? core::QuickData::Stage::signUp
                                                           : core::QuickData::Stage::signIn;
}

// The stage set here is read again by OnRequestOTP, OnSubmitOTP and OnResendOTP, which do nothing
// useful in a stage other than signIn or signUp.
void UIManager::OnSignToogle(core::QuickData::Stage stage) {
    // The typed number stays: a player who picked the wrong tab should not type it again.
    data->gameStage = stage;
}

void UIManager::OnRequestOTP() {
    const std::string number = mobileNoInputField->Text();
    // Counts characters, not bytes: ten Devanagari digits take 30 bytes in UTF-8 but still count
    // as 10.
    if (CharacterCount(number) != 10) {
        ShowError(ErrorMessage::NumberLength);
        return;
    }
    const core::QuickData::Stage stage = data->gameStage;
    if (stage == core::QuickData::Stage::signUp || stage == core::QuickData::Stage::signIn) {
        StartTask(RequestOtp(number, stage == core::QuickData::Stage::signUp));
    }
}

// The number is taken by value because the coroutine outlives the handler's local string while it
// waits for the server.
engine::Task UIManager::RequestOtp(std::string number, bool newUser) {
    auto busy = core::LoadingOverlay::Hold();
    if (newUser) {
        auto signUp = co_await api::call::SignUp(number);
        // Tested before Accepted, which would show its general message for this refusal too.
        if (signUp.Refused() && signUp.status == "UserExists") {
            OnUserAlreadyExist();
            co_return;
        }
        // Any other refusal is the server's answer, not a lost connection.
        if (!Accepted(signUp)) co_return;
        OnSignUpSuccess();
    } else {
        auto signIn = co_await api::call::SignIn(number, false);
        // Unlike sign-up, any refusal here is told as an unknown number, whatever status it
        // carries.
        if (signIn.Refused()) {
            OnUserNotExist();
            co_return;
        }
        if (!Accepted(signIn)) co_return;
        OnSignInSuccess();
    }
}

void UIManager::OnSignInSuccess() { ShowOtpPanel(false); }

void UIManager::OnSignUpSuccess() { ShowOtpPanel(true); }

void UIManager::ShowOtpPanel(bool newUser) {
    // Stored for later steps: VerifyOtp and ResendOtp send the label's copy, and UpdateUserDetails
    // reads the preference.
    Services().prefs->SetString(PrefKeys::UserMobNo, mobileNoInputField->Text());
    userMobNoLabel->text = Services().prefs->GetString(PrefKeys::UserMobNo);
    signInHeader->SetActive(!newUser);
    newUserHeader->SetActive(newUser);
    ActivePanel(OTPPanel, true);
    // The code is what the player types next: the field has the keyboard without a tap.
    if (engine::Engine* engine = engine::Engine::Current())
        engine->Events().SetSelectedGameObject(otpInputField->gameObject);
    // Two running countdowns would both subtract from otpExpireTimer, and a 60 second code would
    // run out in 30. The old one is stopped first.
    otpTimerTask.Stop();
    otpTimerTask = StartTask(OTPTimer(data->otpExpireDuration));
}

void UIManager::OnUserNotExist() { ShowError(ErrorMessage::UserNotExist); }

void UIManager::OnUserAlreadyExist() { ShowError(ErrorMessage::UserExists); }

void UIManager::OnNetworkError() { ShowError(ErrorMessage::NoNetwork); }

// Resend stays locked while the countdown runs. Only a countdown that reaches its end unlocks it;
// a stopped one leaves it locked until a later one finishes.
engine::Task UIManager::OTPTimer(float duration) {
    engine::Label* resendLabel = resendOTPButton->gameObject->GetComponentInChildren<engine::Label>();
    resendOTPButton->interactable = false;
    if (resendLabel != nullptr) resendLabel->color = data->disabledRedColor;
    otpExpireTimer = duration;
    while (otpExpireTimer > 0.0f) {
        otpExpireTimer -= static_cast<float>(engine::Time::deltaTime);
        // Keeps zero and negative values out of the label: with 0.01 s left and a 0.02 s frame the
        // timer becomes -0.01, no text is written and the loop ends without another wait.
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
    // The field's own character limit serves as the code length, so changing it on the input field
    // changes this check as well.
    if (static_cast<int>(CharacterCount(otp)) != otpInputField->characterLimit) {
        ShowError(ErrorMessage::OtpIncomplete);
        return;
    }
    // A finished countdown leaves the timer at or just below zero, and the code is then turned
    // down without asking the server.
    if (!(otpExpireTimer > 0.0f)) {
        ShowError(ErrorMessage::OtpExpired);
        return;
    }
    const core::QuickData::Stage stage = data->gameStage;
    if (stage != core::QuickData::Stage::signIn && stage != core::QuickData::Stage::signUp) return;
    StartTask(VerifyOtp(otp, stage == core::QuickData::Stage::signUp));
}

engine::Task UIManager::VerifyOtp(std::string otp, bool newUser) {
    auto busy = core::LoadingOverlay::Hold();
    auto verified = co_await api::call::VerifyOtp(userMobNoLabel->text, otp);
    // The order of tests matters. Accepted comes before newUser in the next condition so that it
    // also reports a failed sign-in call; with newUser first, that failure would pass silently. An
    // accepted sign-in makes that condition false and reaches the last branch.
    if (verified.Refused()) {
        OnInvalidOtp();
    } else if (Accepted(verified) && newUser) {
        OnValidSignUpOtp();
    } else if (verified) {
        OnValidSignInOtp();
    }
}

void UIManager::OnValidSignInOtp() {
    RequestSessionData();
    // Leaves before IsLoggedIn is set, so a player who abandons the form is not marked as logged
    // in; OnUpdateUserDetailsSuccess sets it instead.
    if (ProfileIncomplete()) {
        ActivePanel(userdetailsPanel, true);
        return;
    }
    auto& prefs = *Services().prefs;
    prefs.SetInt(PrefKeys::GameType, 0);
    prefs.SetInt(PrefKeys::IsLoggedIn, 1);
    prefs.SetInt(PrefKeys::PlayerType, 0);
    PlayNowImmediately();
}

void UIManager::RequestSessionData() {
    // Placed before the gameplayManager test, so the quiz is requested even when there is no game
    // screen to fill.
    if (quizManager != nullptr) quizManager->GetQuizQuestionFromServer();
    if (gameplayManager == nullptr) return;
    gameplayManager->GetJackpotAmount();
    // Asked at start without a sign-in, today's numbers were refused: the game screen showed empty balls.
    GameplayDataManager* draw = gameplayManager->gameplayDataManager;
    if (draw != nullptr && draw->seenWinningBlackNumbers.empty()) {
        StartTask(API::GetSeenWinningNumberEnumerator(draw->seenWinningNumberDelegate));
    }
}

// A new account goes to the form without the ProfileIncomplete test that a sign-in gets.
void UIManager::OnValidSignUpOtp() {
    RequestSessionData();
    ActivePanel(userdetailsPanel, true);
}

void UIManager::OnInvalidOtp() { ShowError(ErrorMessage::OtpRejected); }

void UIManager::OnResendOTP() {
    const core::QuickData::Stage stage = data->gameStage;
    if (stage != core::QuickData::Stage::signIn && stage != core::QuickData::Stage::signUp) return;
    StartTask(ResendOtp());
}

engine::Task UIManager::ResendOtp() {
    auto busy = core::LoadingOverlay::Hold();
    auto resent = co_await api::call::ResendOtp(userMobNoLabel->text, false);
    if (Accepted(resent)) OnResendOTPSuccess();
}

void UIManager::OnResendOTPSuccess() {
    // The code typed so far belongs to the earlier message, so the field is emptied for the new
    // one.
    ResetInputField(otpInputField);
    // Until OTPTimer sets the full duration, a submit counts as expired.
    otpExpireTimer = 0.0f;
    otpTimerTask.Stop();
    otpTimerTask = StartTask(OTPTimer(data->otpExpireDuration));
    Services().log->Info("Resend OTP Success");
}

void UIManager::OnResendOTPFailed() { ShowError(ErrorMessage::Refused); }

// The countdown is not stopped here; the next ShowOtpPanel stops it before starting another.
void UIManager::OnOTPPanelBackButton() {
    // Back to the number as it was typed, to mend it or ask again.
    ActivePanel(OTPPanel, false);
    ResetInputField(otpInputField);
}

void UIManager::OnUserDetailsBack() {
    // The account exists once its OTP was verified: back to the sign-in form, where it signs in.
    ActivePanel(userdetailsPanel, false);
    // The OTP panel was left open under the details form, so both must close to uncover the
    // sign-in form.
    ActivePanel(OTPPanel, false);
    ResetInputField(otpInputField);
    otpTimerTask.Stop();
}

void UIManager::ResetInputField(engine::InputField* inputField) {
    if (inputField != nullptr) inputField->SetText("");
}

// A hidden stateText means that no state was chosen, and it is remembered as an empty string
// whatever text it holds.
void UIManager::OnStateButton() {
    // Remember the standing choice so that Cancel can put it back.
    stateBeforePicker = stateText->gameObject->ActiveSelf() ? stateText->text : std::string();
    stateScrollBlocker->SetActive(true);
    statesListObject->gameObject->SetActive(true);
    // stateLabel and stateText take turns: the label shows while nothing is chosen, the text while
    // the picker is open or a choice stands.
    stateLabel->gameObject->SetActive(false);
    stateText->gameObject->SetActive(true);
}

void UIManager::OnStateSelectResponse(bool isDone) {
    if (!isDone) {
        // Cancel after "Goa" brings "Goa" back. With no earlier choice the text becomes empty,
        // which OnSubmitUserDetails reports as a missing state.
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
    // The flag changes only in memory; UpdateUserDetails sends it with the form.
    userDetails.isSMSAllowed = !userDetails.isSMSAllowed;
    SetConsentDisplay(smsButton, userDetails.isSMSAllowed);
}

void UIManager::OnEmailButton() {
    userDetails.isEmailAllowed = !userDetails.isEmailAllowed;
    SetConsentDisplay(emailButton, userDetails.isEmailAllowed);
}

// Flags and switches are reset together, so that what the form shows is what it would send.
void UIManager::ResetUserPermissons() {
    userDetails.isSMSAllowed = false;
    userDetails.isEmailAllowed = false;
    SetConsentDisplay(smsButton, false);
    SetConsentDisplay(emailButton, false);
}

void UIManager::ShowPermissonText(engine::GameObject* parent, bool isAllowed) {
    // Index 4 is the highest child used below, so five children are needed; with four, the indices
    // end at 3.
    if (parent == nullptr || parent->ChildCount() < 5) return;
    parent->GetChild(3)->SetActive(isAllowed);
    parent->GetChild(4)->SetActive(!isAllowed);
}

void UIManager::OnSubmitUserDetails() {
    const std::string userName = userNameInputField->Text();
    const std::string fullName = fullNameInputField->Text();
    const std::string state = stateText->text;
    // The first failed check ends the submission, so the player sees one message at a time. The
    // empty name is tested before UserNameProblem to get its own message.
    if (userName.empty()) return ShowError(ErrorMessage::UserNameEmpty);
    if (const auto problem = core::UserNameProblem(userName)) return ShowError(*problem);
    if (fullName.empty()) return ShowError(ErrorMessage::FullNameEmpty);
    if (state.empty()) return ShowError(ErrorMessage::StateEmpty);
    if (!ageDeclarationCheckBox->IsOn()) return ShowError(ErrorMessage::AgeNotDeclared);
    if (!tncCheckBox->IsOn()) return ShowError(ErrorMessage::TncNotAccepted);
    const std::string& email = emailInputField->Text();
    // The email is optional: an empty one passes, and only typed text must look like an address.
    if (!email.empty() && !engine::IsEmailAddress(email)) return ShowError(ErrorMessage::EmailInvalid);
    StartTask(UpdateUserDetails(userName, fullName, state));
}

engine::Task UIManager::UpdateUserDetails(std::string userName, std::string fullName, std::string state) {
    auto busy = core::LoadingOverlay::Hold();
    auto updated = co_await api::call::UpdateUserDetails(
        Services().prefs->GetString(PrefKeys::UserMobNo), "ANDROID", Services().device->DeviceUniqueIdentifier(),
        "false", "false", TextOrEmpty(core::UserDetails::userId), userName, fullName, emailInputField->Text(), state,
        referralCodeInputField->Text(), TrueFalse(userDetails.isSMSAllowed), TrueFalse(userDetails.isEmailAllowed),
        TrueFalse(ageDeclarationCheckBox->IsOn()), TrueFalse(tncCheckBox->IsOn()));
    // The form stays open after this message, so another name can be tried with the other entries
    // kept.
    if (updated.Refused() && updated.status == std::optional<std::string>("UserNameTaken")) {
        ShowError(ErrorMessage::UserNameTaken);
        co_return;
    }
    if (!Accepted(updated)) co_return;
    // Lets go of the overlay early, so this coroutine does not keep it up over the home panel
    // during the wallet call below.
    busy.Release();
    // The form refuses to send without the terms ticked: this player has agreed to them.
    Services().prefs->SetString(PrefKeys::TermsAccepted, PrefKeys::True);
    OnUpdateUserDetailsSuccess();
    // A new player's wallet has not been fetched yet: without it home shows empty coin and winning
    // figures. The welcome panel waits for the first game entry, so home is seen first.
    auto wallet = co_await api::call::GetMyTransactions(StoredUserId(), Services().prefs->GetInt(PrefKeys::GameType));
    // Fills the profile a second time: OnUpdateUserDetailsSuccess did so before the wallet had
    // arrived. If this call fails, the first filling stands and no message is shown.
    if (wallet && profileManager != nullptr) profileManager->SetProfileDetailsForReal();
}

void UIManager::OnUpdateUserDetailsSuccess() {
    Services().prefs->SetInt(PrefKeys::IsLoggedIn, 1);
    ActivePanel(gameTypePanel, true);
    if (playLimitsManager != nullptr) playLimitsManager->StartSession();
    if (profileManager != nullptr) profileManager->SetProfileDetailsForReal();
}

void UIManager::OnUpdateUserDetailsFailed() { ShowError(ErrorMessage::Refused); }

void UIManager::OnTnC() { OpenUrl(core::Constraints::tncURL); }
