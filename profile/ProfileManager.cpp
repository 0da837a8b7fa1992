/*
 * Runs the account menu: it wires the buttons to panels, links, pop-ups and server calls, and
 * fills the name, money and detail labels for a real player or a guest. The preference store holds
 * the player's details, the api records hold the last money figures told, and the labels are
 * filled from these two without a request being made. Start loads the two consent flags and draws
 * their switches; a tap on a switch changes the flag first and sends it after, and a failed send
 * takes the flag back. Calls that wait for an answer run as tasks, so code after a StartTask must
 * not count on the answer being there. Logout starts the sign-out request, then clears the stored
 * data and asks for a reload, in that order.
 */
#include "profile/ProfileManager.h"

#include "api/API.h"
#include "api/BalanceLabel.h"
#include "api/Calls.h"
#include "api/records/GetCoinsTransaction.h"
#include "api/records/GetMyTransactions.h"
#include "api/records/WalletBalances.h"
#include "core/Amounts.h"
#include "core/Constraints.h"
#include "core/ErrorMessages.h"
#include "core/LoadingOverlay.h"
#include "core/PrefKeys.h"
#include "core/QuickData.h"
#include "core/QuickUtil.h"
#include "engage/PushPlatform.h"
#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/services/Device.h"
#include "engine/services/Log.h"
#include "engine/services/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelSlide.h"
#include "i18n/I18N.h"
#include "i18n/LanguageCode.h"
#include "numberdraw/GameplayManager.h"
#include "profile/MyTransactionsManager.h"
#include "profile/ProfilePlatform.h"
#include "quiz/QuizManager.h"

using core::PrefKeys;

namespace {

// What the desktop's share sheet names as its target: the text went to the clipboard.
constexpr const char* kClipboardTarget = "clipboard";

// The server keeps the consent as the text it was sent ("True", "false", …).
bool Consented(const std::string& stored) { return stored == "True" || stored == "true" || stored == "1"; }

// Without a manager the answer is nullopt and not a default language, so SetLanguageToggles can
// leave both toggles as they are.
std::optional<i18n::LanguageCode> CurrentLanguage(const i18n::I18N* manager) {
    return manager != nullptr ? std::optional<i18n::LanguageCode>(manager->gameLang()) : std::nullopt;
}
void SetLanguage(i18n::I18N* manager, const std::string& language) {
    if (manager != nullptr) {
        manager->setLanguage(language);
    }
}

// A missing text empties the label, so no figure from an earlier player or wallet is left
// standing. A null label is skipped.
void SetText(engine::Label* label, const std::optional<std::string>& text) {
    if (label != nullptr) {
        label->text = text.value_or(std::string{});
    }
}

void SetText(engine::Label* label, const std::string& text) {
    if (label != nullptr) {
        label->text = text;
    }
}

// A null object is skipped, so a switch or a money display may leave out one of its parts.
void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

}  // namespace

// Each string is the name the screen builder looks up, so renaming a member here without its
// string keeps the binding, while changing the string breaks it. The manager pointers, data,
// shareSheet and the two sprite names are not in the table and must be set some other way.
const engine::FieldTable<ProfileManager>& ProfileManager::Fields() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const engine::FieldTable<ProfileManager> table =
        engine::FieldTable<ProfileManager>()
            .Field("accountPanel", &ProfileManager::accountPanel)
            .Field("profilePanel", &ProfileManager::profilePanel)
            .Field("settingsPanel", &ProfileManager::settingsPanel)
            .Field("myTransactionPanel", &ProfileManager::myTransactionPanel)
            .Field("kycPanel", &ProfileManager::kycPanel)
            .Field("changeUserNamePanel", &ProfileManager::changeUserNamePanel)
            .Field("accountBackButton", &ProfileManager::accountBackButton)
            .Field("profileButton", &ProfileManager::profileButton)
            .Field("settingsButton", &ProfileManager::settingsButton)
            .Field("myTransactionButton", &ProfileManager::myTransactionButton)
            .Field("referEarnButton", &ProfileManager::referEarnButton)
            .Field("rateUsButton", &ProfileManager::rateUsButton)
            .Field("shareAppButton", &ProfileManager::shareAppButton)
            .Field("contactUsButton", &ProfileManager::contactUsButton)
            .Field("logoutButton", &ProfileManager::logoutButton)
            .Field("logoutConfirmPanel", &ProfileManager::logoutConfirmPanel)
            .Field("logoutConfirmYesButton", &ProfileManager::logoutConfirmYesButton)
            .Field("logoutConfirmNoButton", &ProfileManager::logoutConfirmNoButton)
            .Field("refundPolicyButton", &ProfileManager::refundPolicyButton)
            .Field("faqButton", &ProfileManager::faqButton)
            .Field("kycButton", &ProfileManager::kycButton)
            .Field("changeDPButton", &ProfileManager::changeDPButton)
            .Field("changeUserNameButton", &ProfileManager::changeUserNameButton)
            .Field("profileBackButton", &ProfileManager::profileBackButton)
            .Field("setUserNameButton", &ProfileManager::setUserNameButton)
            .Field("cancleChangeUserNameButton", &ProfileManager::cancleChangeUserNameButton)
            .Field("kycBackButton", &ProfileManager::kycBackButton)
            .Field("uploadPanButton", &ProfileManager::uploadPanButton)
            .Field("uploadAadharButton", &ProfileManager::uploadAadharButton)
            .Field("uploadAadharFrontButton", &ProfileManager::uploadAadharFrontButton)
            .Field("uploadAadharBackButton", &ProfileManager::uploadAadharBackButton)
            .Field("settingsBackButton", &ProfileManager::settingsBackButton)
            .Field("notificationsButton", &ProfileManager::notificationsButton)
            .Field("marketingAlertsButton", &ProfileManager::marketingAlertsButton)
            .Field("privacyPolicyButton", &ProfileManager::privacyPolicyButton)
            .Field("tncPolicyButton", &ProfileManager::tncPolicyButton)
            .Field("myTransactionBackButton", &ProfileManager::myTransactionBackButton)
            .Field("versionText", &ProfileManager::versionText)
            .Field("userName", &ProfileManager::userName)
            .Field("fullName", &ProfileManager::fullName)
            .Field("mobNo", &ProfileManager::mobNo)
            .Field("emailId", &ProfileManager::emailId)
            .Field("state", &ProfileManager::state)
            .Field("newUserNameField", &ProfileManager::newUserNameField)
            .Field("enLanguageToggle", &ProfileManager::enLanguageToggle)
            .Field("hiLanguageToggle", &ProfileManager::hiLanguageToggle)
            .Field("onNotificationsText", &ProfileManager::onNotificationsText)
            .Field("offNotificationsText", &ProfileManager::offNotificationsText)
            .Field("onMarketingText", &ProfileManager::onMarketingText)
            .Field("offMarketingText", &ProfileManager::offMarketingText)
            .Ref("uiPlayerNameText", &ProfileManager::uiPlayerNameText)
            .Ref("uiPrizeAmountText", &ProfileManager::uiPrizeAmountText)
            .Ref("uiCoinsAmountText", &ProfileManager::uiCoinsAmountText);
    return table;
}

// Must run once, after the fields are bound: the buttons, toggles and panels used here are
// dereferenced without a check. Handlers are added with +=, so a second run would make one tap act
// twice, and a marketing tap would then flip the flag and flip it straight back.
void ProfileManager::Start() {
    versionText->text = Services().device->ApplicationVersion();
    SetProfileMenuForGames(Services().prefs->GetInt(PrefKeys::PlayerType));
    changeUserNamePanel->SetActive(false);
    // The reset comes before the two flags are read; after them it would wipe the stored choices.
    // isSMSAllowed carries the notification consent, isEmailAllowed the marketing one.
    userDetails = core::UserDetails{};
    // The switches start from the player's record, so a choice made once holds at the next start.
    userDetails.isSMSAllowed = Consented(Services().prefs->GetString(PrefKeys::sms));
    userDetails.isEmailAllowed = Consented(Services().prefs->GetString(PrefKeys::emailer));
    ResetKYCPanel();

    profileButton->onClick += [this] { ActivePanel(profilePanel, true); };
    settingsButton->onClick += [this] { OnSettings(); };
    myTransactionButton->onClick += [this] { OnMyTransactions(); };
    referEarnButton->onClick += [this] { OnReferEarn(); };
    rateUsButton->onClick += [this] { OnRateUs(); };
    shareAppButton->onClick += [this] { OnShareApp(); };
    contactUsButton->onClick += [this] { OpenLink(core::Constraints::pemmoMainURL); };
    logoutConfirmPanel->SetActive(false);
    logoutButton->onClick += [this] { logoutConfirmPanel->SetActive(true); };
    logoutConfirmNoButton->onClick += [this] { logoutConfirmPanel->SetActive(false); };
    // The question is closed before OnLogout, which ends by asking the screen to reload.
    logoutConfirmYesButton->onClick += [this] {
        logoutConfirmPanel->SetActive(false);
        OnLogout();
    };
    refundPolicyButton->onClick += [this] { OpenLink(core::Constraints::refundPolicyURL); };
    faqButton->onClick += [this] { OpenLink(core::Constraints::faqURL); };
    changeUserNameButton->onClick += [this] { changeUserNamePanel->SetActive(true); };
    cancleChangeUserNameButton->onClick += [this] { changeUserNamePanel->SetActive(false); };
    setUserNameButton->onClick += [this] { OnSetNewUserName(); };
    kycButton->onClick += [this] { ActivePanel(kycPanel, true); };
    // A change of language fires both toggles, one going off and one going on. Only the one going
    // on selects: from EN to HI, this handler gets false and does nothing, and the other calls
    // SelectLanguage("HI") once.
    enLanguageToggle->onValueChanged += [this](bool on) {
        if (on) {
            SelectLanguage("EN");
        }
    };
    hiLanguageToggle->onValueChanged += [this](bool on) {
        if (on) {
            SelectLanguage("HI");
        }
    };
    accountBackButton->onClick += [this] { ActivePanel(accountPanel, false); };
    profileBackButton->onClick += [this] { ActivePanel(profilePanel, false); };
    settingsBackButton->onClick += [this] { ActivePanel(settingsPanel, false); };
    myTransactionBackButton->onClick += [this] { ActivePanel(myTransactionPanel, false); };
    kycBackButton->onClick += [this] { OnKYCBack(); };
    uploadAadharButton->onClick += [this] { OnUploadAadhar(); };
    uploadPanButton->onClick += [this] { OnUploadPAN(); };
    uploadAadharFrontButton->onClick += [this] { OnUploadPAN(); };
    uploadAadharBackButton->onClick += [this] { OnUploadPAN(); };
    notificationsButton->onClick += [this] { OnNotificationAlerts(); };
    marketingAlertsButton->onClick += [this] { OnMarketingAlerts(); };
    privacyPolicyButton->onClick += [this] { OpenLink(core::Constraints::privacyPolicyURL); };
    tncPolicyButton->onClick += [this] { OpenLink(core::Constraints::tncURL); };

    // Drawn last, since the marketing switch shows the flag read from the store above.
    SetNotificationsAndMarketingAlerts();
}

// Takes -1 to 1, where -1 is the guest (see SendConsent) and 1 the real-money player. With 1 the
// KYC button can be tapped, with 0 or -1 it cannot; a value such as 2 returns at once and leaves
// the buttons as they were.
void ProfileManager::SetProfileMenuForGames(int playerType) {
    if (playerType < -1 || playerType > 1) {
        return;
    }
    // Only a real-money player has documents to verify.
    kycButton->interactable = playerType == 1;
    changeDPButton->interactable = true;
    changeUserNameButton->interactable = true;
    marketingAlertsButton->interactable = true;
    notificationsButton->interactable = true;
}

// Shows what the store and the api records hold at this moment, so call it again after a new
// answer to bring the labels up to date. gameplayManager must be set; the labels themselves may be
// null.
void ProfileManager::SetProfileDetailsForReal() {
    auto& services = Services();
    auto& prefs = *services.prefs;
    services.log->Info("REAL PROFILE");

    const std::string storedName = prefs.GetString(PrefKeys::userName);
    SetText(gameplayManager->playerNameText, storedName);
    SetText(uiPlayerNameText, storedName);

    SetText(uiPrizeAmountText, core::Grouped(api::GetMyTransactions::winning.value_or("")));
    // Each label with its own wallet's balance: the last list fetched may be the other wallet's.
    const int wallet = prefs.GetInt(PrefKeys::GameType) == 1 ? 1 : 0;
    // The home label shows wallet 0 whatever the game type, the game screen's label the wallet
    // being played. With GameType 1 the first gets BalanceOf(0) and the second BalanceOf(1); with
    // GameType 0 both show the same figure.
    SetText(uiCoinsAmountText, BalanceOf(0));
    SetText(gameplayManager->coinsAmountText, BalanceOf(wallet));

    SetText(userName, storedName);
    SetText(fullName, prefs.GetString(PrefKeys::fullName));
    SetText(mobNo, prefs.GetString(PrefKeys::mobileNo));
    SetText(state, prefs.GetString(PrefKeys::state));
    SetText(emailId, prefs.GetString(PrefKeys::emailId));

    SetMoneyObjects(prefs.GetInt(PrefKeys::GameType) != 0);
    SetLanguageToggles();
}

// The guest's counterpart of SetProfileDetailsForReal, with the same need for a gameplayManager.
// It uses wallet 0 and the coin displays without looking at the stored GameType.
void ProfileManager::SetProfileDetailsForGuest() {
    auto& services = Services();
    services.log->Info("GUEST PROFILE");

    const std::string storedName = services.prefs->GetString(PrefKeys::userName);
    SetText(gameplayManager->playerNameText, storedName);
    // The guest chain fetches the wallet, not the coin balance: without a balance answer the
    // wallet's total stands in, so a new guest never sees an empty balance.
    const std::optional<std::string> balance = BalanceOf(0);
    SetText(gameplayManager->coinsAmountText, balance);
    // The home header too: a guest who goes back to the game choice would see empty figures.
    SetText(uiPlayerNameText, storedName);
    SetText(uiCoinsAmountText, balance);
    SetText(uiPrizeAmountText, api::GetMyTransactions::winning);

    SetMoneyObjects(false);

    // The name is kept, but the personal details are emptied, so those of a real player shown
    // earlier on the same labels do not stay on screen.
    SetText(userName, storedName);
    SetText(fullName, std::string{});
    SetText(mobNo, std::string{});
    SetText(state, std::string{});
    SetText(emailId, std::string{});

    SetLanguageToggles();
}

// The display form of RawBalanceOf. An unknown balance stays nullopt instead of being grouped, and
// SetText then shows an empty label.
std::optional<std::string> ProfileManager::BalanceOf(int wallet) {
    const std::optional<std::string> raw = RawBalanceOf(wallet);
    if (!raw) return std::nullopt;
    return core::Grouped(*raw);
}

// Tries the sources from the surest to the least sure: the balance told for this very wallet, then
// for wallet 0 the coin total, then the last transaction list if it belongs to this wallet. For
// wallet 1 with no balance told, a list fetched for gameType 0 is passed over and the result is
// nullopt, since showing coins as rupees would be worse than showing nothing.
std::optional<std::string> ProfileManager::RawBalanceOf(int wallet) {
    if (const auto& told = api::WalletBalances::Of(wallet)) return told;
    // Before any answer named its wallet: the last figures read, as before.
    if (wallet == 0 && api::GetCoinsTransaction::totalAmount) return api::GetCoinsTransaction::totalAmount;
    if (api::GetMyTransactions::gameType == wallet) return api::GetMyTransactions::totalCoin;
    return std::nullopt;
}

// The rupee and coin objects always get opposite states, so switching wallets cannot leave both
// kinds showing. The label is checked for null first because it is passed on by reference.
void ProfileManager::SetMoneyObjects(bool rupees) {
    if (gameplayManager->coinsAmountText != nullptr)
        api::BalanceLabel::On(*gameplayManager->coinsAmountText, rupees ? 1 : 0);
    Show(gameplayManager->rupeePrice, rupees);
    Show(gameplayManager->rupeeJackpot, rupees);
    Show(gameplayManager->rupeeTextObj, rupees);
    Show(gameplayManager->coinPrice, !rupees);
    Show(gameplayManager->coinJackpot, !rupees);
    Show(gameplayManager->coinTextObj, !rupees);
}

// The language is read once into a copy before either toggle is set, because setting the first may
// already run SelectLanguage. With HI as the language and EN still on, EN goes off without effect,
// then HI goes on and selects "HI" again. That run also stores IsLanguageSet, though nobody
// tapped. It ends there, as SelectLanguage does not set the toggles.
void ProfileManager::SetLanguageToggles() {
    // The firing setter on purpose: a toggle that changes runs SelectLanguage like a tap.
    const auto language = CurrentLanguage(languageManager);
    if (!language) {
        return;
    }
    enLanguageToggle->SetIsOn(*language == i18n::LanguageCode::EN);
    hiLanguageToggle->SetIsOn(*language == i18n::LanguageCode::HI);
}

// Reached by a tap and by SetLanguageToggles. QuizLanguageConverstion is passed no language, so it
// is called only after the manager has been told the new one.
void ProfileManager::SelectLanguage(const std::string& language) {
    SetLanguage(languageManager, language);
    Services().prefs->SetInt(PrefKeys::IsLanguageSet, 1);
    if (quizManager != nullptr) {
        quizManager->QuizLanguageConverstion();
    }
}

// Opens or closes a panel with the engine's slide, using the positions kept in data; both panel
// and data must be set. The engine:: is needed, as the plain name in here means this two-argument
// member.
void ProfileManager::ActivePanel(engine::GameObject* panel, bool status) {
    engine::ActivePanel(*panel, status, core::QuickUtil::Positions(*data));
}

// The switches are drawn again on opening, because the device's answer on notifications may have
// changed since Start.
void ProfileManager::OnSettings() {
    ActivePanel(settingsPanel, true);
    SetNotificationsAndMarketingAlerts();
}

// Only draws the state it is given and changes none. The button must be set; without an Image on
// it just the two texts change, and these are never shown together.
void ProfileManager::DrawSwitch(engine::Button* button, engine::GameObject* onText, engine::GameObject* offText,
                                bool on) {
    if (auto* image = button->gameObject->GetComponent<engine::Image>()) {
        image->sprite = on ? onSprite : offSprite;
    }
    Show(onText, on);
    Show(offText, !on);
}

// A question not answered yet counts as not allowed, so the switch starts off and the first tap
// asks.
bool ProfileManager::NotificationsAllowed() { return PushPlatform::Service().PermissionAnswer().value_or(false); }

// The device's current answer decides the direction of the tap, not the consent flag. Both
// directions end in OnNotificationAnswer, which redraws and tells the server.
void ProfileManager::OnNotificationAlerts() {
    engine::PushService& push = PushPlatform::Service();
    if (NotificationsAllowed()) {
        push.RefusePermission();
        OnNotificationAnswer();
        return;
    }
    // Turning them on asks the desktop again, whatever it was told before.
    auto asked = push.AskPermissionAgain();
    // A question already answered is handled within this call. Otherwise the task takes over the
    // shared pointer, which keeps the operation alive while the player decides.
    if (asked->Done()) {
        OnNotificationAnswer();
    } else {
        StartTask(AwaitNotificationAnswer(std::move(asked)), "notification question");
    }
}

// Looks once a frame until the answer is in. The pointer is taken by value because the task
// outlives the call that started it.
engine::Task ProfileManager::AwaitNotificationAnswer(std::shared_ptr<const engine::PushOperation> asked) {
    while (!asked->Done()) co_await engine::NextFrame();
    OnNotificationAnswer();
}

void ProfileManager::OnNotificationAnswer() {
    SetNotificationsAndMarketingAlerts();
    // The account's notification consent follows the answer the device was given.
    const bool allowed = NotificationsAllowed();
    // Only a real change is sent. If the player was asked and refused again, allowed and the flag
    // are both false and no request goes out; if they agreed, the flag turns true and is sent.
    if (userDetails.isSMSAllowed == allowed) return;
    userDetails.isSMSAllowed = allowed;
    // The flag is set before this, as SendConsent reads it from userDetails. The argument says
    // which of the two flags to take back if the send fails.
    StartTask(SendConsent(true));
}

// The switch moves at once, before the server has answered; SendConsent moves it back on a
// failure.
void ProfileManager::OnMarketingAlerts() {
    userDetails.isEmailAllowed = !userDetails.isEmailAllowed;
    SetNotificationsAndMarketingAlerts();
    StartTask(SendConsent(false));
}

// The two switches have different sources, so a change to isSMSAllowed alone does not move the
// first one.
void ProfileManager::SetNotificationsAndMarketingAlerts() {
    // The device's answer to the notification question, which is what decides whether any is shown.
    DrawSwitch(notificationsButton, onNotificationsText, offNotificationsText, NotificationsAllowed());
    DrawSwitch(marketingAlertsButton, onMarketingText, offMarketingText, userDetails.isEmailAllowed);
}

std::optional<std::string> ProfileManager::TermsConsent(engine::PreferenceStore& prefs) {
    // The terms are agreed to on the details form only; a switch records no consent of its own,
    // and a guest who never saw the form sends none.
    if (prefs.GetString(PrefKeys::TermsAccepted) == PrefKeys::True) return std::string(PrefKeys::True);
    return std::nullopt;
}

// Expects the changed flag to be in userDetails already. The parameter does not choose what is
// sent, since both flags go each time; it only names the one to undo.
engine::Task ProfileManager::SendConsent(bool notifications) {
    // The whole record goes with the change: the update call writes every field it is sent.
    auto& prefs = *Services().prefs;
    const auto text = [&prefs](std::string_view key) { return std::optional<std::string>(prefs.GetString(key)); };
    const auto flag = [](bool on) { return std::optional<std::string>(on ? PrefKeys::True : PrefKeys::False); };
    // The arguments are matched by position and many share one type, so two swapped by mistake
    // would still compile. The fifth marks a guest: it is True when PlayerType is -1.
    auto sent = co_await api::call::UpdateUserDetails(
        text(PrefKeys::mobileNo), std::string("ANDROID"), Services().device->DeviceUniqueIdentifier(),
        text(PrefKeys::isPlayStore), flag(prefs.GetInt(PrefKeys::PlayerType) == -1), text(PrefKeys::userId),
        text(PrefKeys::userName), text(PrefKeys::fullName), text(PrefKeys::emailId), text(PrefKeys::state),
        text(PrefKeys::refCode), flag(userDetails.isSMSAllowed), flag(userDetails.isEmailAllowed), text(PrefKeys::age),
        TermsConsent(prefs));
    if (sent) {
        co_return;
    }
    // The server kept the old choice: show that one again.
    if (notifications) {
        // Undoes the flip made by OnNotificationAnswer, so the flag again stands for what the
        // server holds and a later, different answer is sent.
        userDetails.isSMSAllowed = !userDetails.isSMSAllowed;
    } else {
        userDetails.isEmailAllowed = !userDetails.isEmailAllowed;
    }
    SetNotificationsAndMarketingAlerts();
    core::ErrorPopup::Show(api::MessageFor(sent));
}

// Reveals the buttons for the two sides; they stay until OnKYCBack hides them.
void ProfileManager::OnUploadAadhar() {
    Show(uploadAadharFrontButton->gameObject, true);
    Show(uploadAadharBackButton->gameObject, true);
}

// Documents cannot be uploaded yet; a button that answers nothing looks broken.
void ProfileManager::OnUploadPAN() { core::ErrorPopup::Show(core::ErrorMessage::DocumentsComing); }

void ProfileManager::OnReferEarn() { core::ErrorPopup::Show(core::ErrorMessage::ReferComing); }

// Resetting on the way out means the next visit starts with the two side buttons hidden, as after
// Start.
void ProfileManager::OnKYCBack() {
    ActivePanel(kycPanel, false);
    ResetKYCPanel();
}

void ProfileManager::ResetKYCPanel() {
    Show(uploadAadharFrontButton->gameObject, false);
    Show(uploadAadharBackButton->gameObject, false);
}

void ProfileManager::OpenLink(const std::string& link) { Services().device->OpenURL(link); }

// The application identifier is put straight behind storeURL with nothing between them, so the
// constant has to end where the identifier begins. OnShareApp builds the same link.
void ProfileManager::OnRateUs() { OpenLink(core::Constraints::storeURL + Services().device->ApplicationIdentifier()); }

// A sheet set in shareSheet takes precedence over the platform's, which lets a caller put in its
// own.
void ProfileManager::OnShareApp() {
    engine::ShareSheet& sheet = shareSheet != nullptr ? *shareSheet : ProfilePlatform::Share();
    sheet.Share(core::Constraints::storeURL + Services().device->ApplicationIdentifier(),
                [this, alive = std::weak_ptr<int>(alive)](const std::string& result, const std::string& target) {
                    // Must stay the first line, before anything reached through this. Here alive
                    // is the captured weak copy, not the member: once the screen is destroyed its
                    // shared pointer is gone, the copy has expired and the answer is dropped.
                    if (alive.expired()) return;
                    Services().log->Info("Share result: " + result + ", selected app: " + target);
                    // After a copy to the clipboard the player is told so; other targets end with
                    // the log line.
                    if (target == kClipboardTarget) {
                        core::ErrorPopup::Show(core::ErrorMessage::LinkCopied);
                    }
                });
}

// Does not wait for the server: the data is deleted and the reload requested whether or not the
// sign-out succeeds. Moving DeleteAll above the StartTask would take away the token the request
// needs.
void ProfileManager::OnLogout() {
    // The server forgets the session first: the request takes the stored token as it starts.
    StartTask(api::API::SignOutEnumerator({}));
    // Nothing of the player stays behind: not in the store, the credential files or the records
    // that outlive the reload (a guest signing in next would see this balance until answered).
    Services().prefs->DeleteAll();
    api::API::ResetRecords();
    core::UserDetails::ResetAll();
    GetScreen()->RequestReload();
}

void ProfileManager::OnMyTransactions() { StartTask(FetchTransactions()); }

// The busy hold is a local of the task, so it lasts across the wait and ends when the task does,
// on failure too.
engine::Task ProfileManager::FetchTransactions() {
    auto busy = core::LoadingOverlay::Hold();
    // The list opens either way: on a failure it shows the rows of the last answer.
    auto list = co_await api::call::GetMyTransactions(Services().prefs->GetString(PrefKeys::userId),
                                                      Services().prefs->GetInt(PrefKeys::GameType));
    // The retry goes through OnMyTransactions and so starts a fresh task; this one carries on and
    // opens the panel.
    if (!list) api::TellFailure(list, [this] { OnMyTransactions(); });
    ActivePanel(myTransactionPanel, true);
    if (myTransactionsManager != nullptr) {
        myTransactionsManager->SetTransactionDetails();
    }
}

// Checks the name on the device first and shows only the first problem found; no request is made
// until both checks pass.
void ProfileManager::OnSetNewUserName() {
    const std::string newName = newUserNameField->Text();
    if (newName.empty()) {
        core::ErrorPopup::Show(core::ErrorMessage::UserNameEmpty);
        return;
    }
    if (const auto problem = core::UserNameProblem(newName)) {
        core::ErrorPopup::Show(*problem);
        return;
    }
    StartTask(SetNewUserName(newName));
}

// The name is taken by value: the caller's string is gone once OnSetNewUserName returns, while
// this task is still waiting for the server.
engine::Task ProfileManager::SetNewUserName(std::string newName) {
    auto busy = core::LoadingOverlay::Hold();
    auto renamed = co_await api::call::SetNewUserUserName(Services().prefs->GetString(PrefKeys::userId), newName);
    if (!renamed) {
        // The form's rules were checked before: a refusal now is a taken name, or the server's
        // own reason; no answer is the connection's.
        const bool taken = renamed.Refused() && renamed.status == std::optional<std::string>("UserNameTaken");
        // A refusal with status "UserNameTaken" gets its own message; a refusal with another
        // status, or no answer at all, gets the one from MessageFor. The panel stays open with the
        // typed name, and the stored name is unchanged.
        core::ErrorPopup::Show(taken ? core::ErrorMessage::UserNameTaken : api::MessageFor(renamed));
        co_return;
    }
    userName->text = newName;
    // The store has to follow the label: the SetProfileDetails methods fill the labels from it,
    // and SendConsent sends this value with the whole record, so an old name left here would go
    // back to the server with the next switch.
    Services().prefs->SetString(PrefKeys::userName, newName);
    // Every place that shows the name shows the new one, and the player hears it was saved.
    if (gameplayManager != nullptr) SetText(gameplayManager->playerNameText, newName);
    SetText(uiPlayerNameText, newName);
    changeUserNamePanel->SetActive(false);
    core::ErrorPopup::Show(core::ErrorMessage::Saved);
}
