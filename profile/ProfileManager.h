#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/UserDetails.h"
#include "engine/Behaviour.h"
#include "engine/FieldTable.h"
#include "engine/GameObject.h"
#include "engine/services/PicturePlugins.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/PushService.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"

namespace core {
struct QuickData;
}  // namespace core
class GameplayManager;
class MyTransactionsManager;
class QuizManager;
namespace i18n {
class I18N;
}  // namespace i18n

// The account menu of the number-draw screen and the profile labels that every sign-in fills.
class ProfileManager : public engine::Behaviour {
public:
    core::QuickData* data = nullptr;
    GameplayManager* gameplayManager = nullptr;
    QuizManager* quizManager = nullptr;
    i18n::I18N* languageManager = nullptr;
    MyTransactionsManager* myTransactionsManager = nullptr;

    // The shell's own copies of the player's name, prize and coins (home panel); the shell
    // sits above this room, so the screen builder hands over the labels themselves.
    engine::Label* uiPlayerNameText = nullptr;
    engine::Label* uiPrizeAmountText = nullptr;
    engine::Label* uiCoinsAmountText = nullptr;

    engine::GameObject* accountPanel = nullptr;
    engine::GameObject* profilePanel = nullptr;
    engine::GameObject* settingsPanel = nullptr;
    engine::GameObject* myTransactionPanel = nullptr;
    engine::GameObject* kycPanel = nullptr;
    engine::GameObject* changeUserNamePanel = nullptr;

    engine::Button* accountBackButton = nullptr;
    engine::Button* profileButton = nullptr;
    engine::Button* settingsButton = nullptr;
    engine::Button* myTransactionButton = nullptr;
    engine::Button* referEarnButton = nullptr;
    engine::Button* rateUsButton = nullptr;
    engine::Button* shareAppButton = nullptr;
    engine::Button* contactUsButton = nullptr;
    engine::Button* logoutButton = nullptr;
    // "Are you sure?" before a logout, which deletes the player's data on the device.
    engine::GameObject* logoutConfirmPanel = nullptr;
    engine::Button* logoutConfirmYesButton = nullptr;
    engine::Button* logoutConfirmNoButton = nullptr;
    engine::Button* refundPolicyButton = nullptr;
    engine::Button* faqButton = nullptr;
    engine::Button* kycButton = nullptr;
    engine::Button* changeDPButton = nullptr;
    engine::Button* changeUserNameButton = nullptr;
    engine::Button* profileBackButton = nullptr;
    engine::Button* setUserNameButton = nullptr;
    engine::Button* cancleChangeUserNameButton = nullptr;
    engine::Button* kycBackButton = nullptr;
    engine::Button* uploadPanButton = nullptr;
    engine::Button* uploadAadharButton = nullptr;
    engine::Button* uploadAadharFrontButton = nullptr;
    engine::Button* uploadAadharBackButton = nullptr;
    engine::Button* settingsBackButton = nullptr;
    engine::Button* notificationsButton = nullptr;
    engine::Button* marketingAlertsButton = nullptr;
    engine::Button* privacyPolicyButton = nullptr;
    engine::Button* tncPolicyButton = nullptr;
    engine::Button* myTransactionBackButton = nullptr;

    engine::Label* versionText = nullptr;
    engine::Label* userName = nullptr;
    engine::Label* fullName = nullptr;
    engine::Label* mobNo = nullptr;
    engine::Label* emailId = nullptr;
    engine::Label* state = nullptr;
    engine::InputField* newUserNameField = nullptr;
    engine::Toggle* enLanguageToggle = nullptr;
    engine::Toggle* hiLanguageToggle = nullptr;
    engine::GameObject* onNotificationsText = nullptr;
    engine::GameObject* offNotificationsText = nullptr;
    engine::GameObject* onMarketingText = nullptr;
    engine::GameObject* offMarketingText = nullptr;
    std::string onSprite = "switch_on";
    std::string offSprite = "switch_off";

    // The fields the screen builder binds by name; also the driver's targets.
    static const engine::FieldTable<ProfileManager>& Fields();

    void Start() override;

    void SetProfileMenuForGames(int playerType);
    void SetProfileDetailsForReal();
    void SetProfileDetailsForGuest();
    void SelectLanguage(const std::string& language);
    void OnSettings();
    void OnMyTransactions();
    void OnReferEarn();
    void OnRateUs();
    void OnShareApp();
    void OnLogout();
    void OnSetNewUserName();
    void OnUploadAadhar();
    void OnUploadPAN();
    void OnKYCBack();
    void ResetKYCPanel();
    void OnNotificationAlerts();
    // The push service's answer: notifications allowed on this device.
    static bool NotificationsAllowed();
    void OnMarketingAlerts();
    void SetNotificationsAndMarketingAlerts();
    void OpenLink(const std::string& link);
    void ActivePanel(engine::GameObject* panel, bool status);

    // The notification and marketing switches (isSMSAllowed, isEmailAllowed): they start from the
    // player's record and a change is sent to the server.
    core::UserDetails userDetails;
    // Null: the platform's (ProfilePlatform: the fake the driver answers when headless).
    engine::ShareSheet* shareSheet = nullptr;

private:
    void SetMoneyObjects(bool rupees);
    void SetLanguageToggles();
    void DrawSwitch(engine::Button* button, engine::GameObject* onText, engine::GameObject* offText, bool on);
    engine::Task SetNewUserName(std::string newName);
    engine::Task FetchTransactions();
    engine::Task SendConsent(bool notifications);
    engine::Task AwaitNotificationAnswer(std::shared_ptr<const engine::PushOperation> asked);
    void OnNotificationAnswer();
    // The terms consent to send: the one the player gave on the details form, or none.
    static std::optional<std::string> TermsConsent(engine::PreferenceStore& prefs);
    // The balance of a wallet as the server last told it.
    static std::optional<std::string> BalanceOf(int wallet);
    static std::optional<std::string> RawBalanceOf(int wallet);
    // The platform's share sheet may outlive this screen: its answer checks this first.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
