/*
 * Drives the profile screen the way a player would and checks widgets, stored preferences, popup
 * messages and the requests the server received. The usual path is to script the server's answer,
 * call Build, click, let Settle finish the pending work and then look. Checks placed between a
 * click and Settle see the screen before the server's answer has been handled. Some tests also
 * write the static api records directly, standing in for lists the player would have loaded
 * earlier.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <string>

#include "api/records/TransactionRows.h"
#include "core/Constraints.h"
#include "core/UserDetails.h"
#include "core/UserManager.h"
#include "engine/services/FakePicturePlugins.h"
#include "profile/tests/ProfileFixture.h"

namespace {

// Runs the known player types through one profile: -1 and 0 leave KYC locked, 1 opens it, and the
// other menu buttons are open for all three.
TEST_F(ProfileManagerTest, OnlyARealMoneyPlayerMayOpenKyc) {
    Build();
    const struct {
        int playerType;
        bool kyc;
    } cases[] = {{-1, false}, {0, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.playerType);
        // Switched off before each pass, so that finding it on afterwards proves this very call
        // enabled it.
        profile->changeDPButton->interactable = false;
        profile->SetProfileMenuForGames(c.playerType);
        EXPECT_EQ(profile->kycButton->interactable, c.kyc);
        EXPECT_TRUE(profile->changeDPButton->interactable);
        EXPECT_TRUE(profile->changeUserNameButton->interactable);
        EXPECT_TRUE(profile->marketingAlertsButton->interactable);
        EXPECT_TRUE(profile->notificationsButton->interactable);
    }
    // Both buttons are set so that a known type would disturb at least one: types -1 and 0 would
    // turn KYC off, and type 1 would turn the picture button on. With type 2 both must stay as
    // they are.
    profile->kycButton->interactable = true;
    profile->changeDPButton->interactable = false;
    profile->SetProfileMenuForGames(2);
    EXPECT_TRUE(profile->kycButton->interactable) << "an unknown player type changes nothing";
    EXPECT_FALSE(profile->changeDPButton->interactable);
}

// Walks through both wallets with the same totals, 1 being rupees and 0 coins, to show which
// labels follow the wallet and which do not.
TEST_F(ProfileManagerTest, ARegisteredProfileShowsTheStoredAccountAndTheLastWallet) {
    Build();
    api::GetMyTransactions::totalCoin = "1200";
    api::GetMyTransactions::winning = "300";
    for (int gameType : {1, 0}) {
        SCOPED_TRACE(gameType);
        // The selected game and the wallet of the last list are kept in separate places; they are
        // set alike here so the total belongs to the game on show.
        Prefs().SetInt("GameType", gameType);
        api::GetMyTransactions::gameType = gameType;  // the wallet the last list was of
        // Emptied on each pass, so an empty label after the rupee pass means the call wrote
        // nothing there.
        profile->uiCoinsAmountText->text.clear();
        profile->SetProfileDetailsForReal();
        EXPECT_EQ(profile->userName->text, "Ravi");
        EXPECT_EQ(profile->fullName->text, "Ravi Kumar");
        EXPECT_EQ(profile->mobNo->text, "9876543210");
        EXPECT_EQ(profile->state->text, "Kerala");
        EXPECT_EQ(profile->emailId->text, "ravi@example.in");
        EXPECT_EQ(game->playerNameText->text, "Ravi");
        EXPECT_EQ(profile->uiPlayerNameText->text, "Ravi");
        EXPECT_EQ(game->coinsAmountText->text, "1,200") << "the game's header shows the game's wallet";
        // Home names the coins: a rupee list's total is never shown there.
        EXPECT_EQ(profile->uiCoinsAmountText->text, gameType == 0 ? "1,200" : "");
        EXPECT_EQ(profile->uiPrizeAmountText->text, "300");
        EXPECT_EQ(gameType == 1 ? Rupees() : Coins(), true);
    }
    EXPECT_TRUE(Log().Contains("REAL PROFILE"));
}

// The rupee profile is shown first on purpose: it fills the personal labels and selects rupees, so
// the guest call has something to empty and a currency to switch.
TEST_F(ProfileManagerTest, AGuestProfileShowsOnlyTheNameAndCoins) {
    Build();
    Prefs().SetInt("GameType", 1);
    profile->SetProfileDetailsForReal();
    // Before any balance answer the wallet's total stands in.
    api::GetMyTransactions::totalCoin = "750";
    profile->SetProfileDetailsForGuest();
    EXPECT_EQ(game->coinsAmountText->text, "750");
    // Once a coin balance is known it wins over the wallet's total: the header goes from 750 to
    // 500 although totalCoin still holds 750.
    api::GetCoinsTransaction::totalAmount = "500";
    profile->SetProfileDetailsForGuest();
    EXPECT_EQ(profile->userName->text, "Ravi");
    for (engine::Label* emptied : {profile->fullName, profile->mobNo, profile->state, profile->emailId}) {
        EXPECT_EQ(emptied->text, "");
    }
    EXPECT_EQ(game->coinsAmountText->text, "500");
    // The home header shows the guest as well.
    EXPECT_EQ(profile->uiPlayerNameText->text, "Ravi");
    EXPECT_EQ(profile->uiCoinsAmountText->text, "500");
    EXPECT_TRUE(Coins());
    EXPECT_TRUE(Log().Contains("GUEST PROFILE"));
}

// Settle runs before the count, so a request started by mistake would have reached the server by
// then and be counted.
TEST_F(ProfileManagerTest, AnEmptyNewUserNameShowsMessageFiveAndSendsNothing) {
    Build();
    profile->newUserNameField->SetText("");
    profile->OnSetNewUserName();
    Settle();
    EXPECT_EQ(shownErrors, (std::vector<int>{5}));
    EXPECT_EQ(server.CountOf("/admin/api/user/UpdateUser"), 0);
}

// There is no Settle after the click, so the words, the sprite and the consent are checked as they
// stand at once, without waiting for the server.
TEST_F(ProfileManagerTest, TheSwitchesFlipAndShowTheirWords) {
    server.Answer("/admin/api/user/UpdateUser", R"({"Status":"OK","Result":{"UserId":"42"}})");
    Build();
    EXPECT_FALSE(profile->onNotificationsText->ActiveSelf());
    EXPECT_TRUE(profile->offNotificationsText->ActiveSelf());
    profile->notificationsButton->Click();
    EXPECT_TRUE(profile->userDetails.isSMSAllowed);
    EXPECT_TRUE(profile->onNotificationsText->ActiveSelf());
    EXPECT_FALSE(profile->offNotificationsText->ActiveSelf());
    EXPECT_EQ(profile->notificationsButton->gameObject->GetComponent<engine::Image>()->sprite, profile->onSprite);
    EXPECT_FALSE(profile->userDetails.isEmailAllowed) << "the other switch stays";
}

// Two things are followed apart here: the device's permission, which the switch shows, and the
// account's consent, which goes to the server. The test walks through off, on but refused, and on
// and allowed.
TEST_F(ProfileManagerTest, TheNotificationsSwitchShowsTheAnswerGivenAndAsksAgainWhenTurnedOn) {
    Prefs().SetString("userId", "42");
    server.Answer("/admin/api/user/UpdateUser", R"({"Status":"OK","Result":{"UserId":"42"}})");
    Build();
    engine::FakePushService& push = PushPlatform::Fake();
    std::function<void(bool)> answer;
    // Keeps the reply function instead of calling it, so the test decides when the question is
    // answered and can look at the switch while it is still open.
    push.SetPermissionPrompt([&answer](std::function<void(bool)> reply) { answer = std::move(reply); });
    auto shownOn = [&] { return profile->onNotificationsText->ActiveSelf(); };

    // "Not now" at the start's question reads Off, "Allow" reads On.
    for (bool given : {false, true}) {
        push.permissionGiven = given;
        profile->OnSettings();
        EXPECT_EQ(shownOn(), given);
        EXPECT_NE(shownOn(), profile->offNotificationsText->ActiveSelf());
    }
    // Turned off: no question, the device stops showing them, the account is told.
    const int asked = push.permissionRequests;
    profile->notificationsButton->Click();
    Settle();
    EXPECT_FALSE(shownOn());
    EXPECT_EQ(push.permissionGiven, std::optional<bool>(false));
    EXPECT_EQ(push.permissionRequests, asked);
    // Turned on: asked again; the switch waits for the answer and shows it.
    for (bool reply : {false, true}) {
        SCOPED_TRACE(reply);
        // Cleared so that the reply function of the previous round cannot satisfy the assertion
        // after the click.
        answer = nullptr;
        profile->notificationsButton->Click();
        ASSERT_TRUE(answer) << "turning notifications on asks the desktop again";
        EXPECT_FALSE(shownOn()) << "nothing is shown as allowed before the answer";
        answer(reply);
        engine->Step(1);  // the switch hears the answer at the next frame
        Settle();
        EXPECT_EQ(shownOn(), reply);
        EXPECT_EQ(profile->userDetails.isSMSAllowed, reply);
    }
    EXPECT_EQ(push.permissionRequests, asked + 2);
    // The consent starts off. Turning the switch off and then refusing the question both leave it
    // off, so neither sends anything; the final Allow is the one step that changes it.
    ASSERT_EQ(server.CountOf("/admin/api/user/UpdateUser"), 1) << "one change of the consent: the final Allow";
    EXPECT_NE(server.Requests().back().body.find("SMS=True"), std::string::npos) << server.Requests().back().body;
    EXPECT_TRUE(shownErrors.empty());
}

// Splits a form body into decoded names and values, so the tests look fields up by name and do not
// depend on their order or on escaping.
httplib::Params FormOf(const std::string& body) {
    httplib::Params params;
    httplib::detail::parse_query_text(body, params);
    return params;
}

// Starts with SMS consent given and e-mail consent refused, so a switch that mixed the two up
// would show. The stored words differ in case, "True" and "false", and both must be understood.
TEST_F(ProfileManagerTest, TheSwitchesStartFromTheRecordAndAChangeIsSent) {
    Prefs().SetString("userId", "42");
    Prefs().SetString("sms", "True");
    Prefs().SetString("emailer", "false");
    server.Answer("/admin/api/user/UpdateUser",
                  R"({"Status":"OK","Result":{"UserId":"42","SMS":"True","Emailer":"True"}})");
    core::UserManager::Bind(&Prefs());  // as the application's start-up does
    Build();
    EXPECT_TRUE(profile->userDetails.isSMSAllowed);
    EXPECT_FALSE(profile->userDetails.isEmailAllowed);
    profile->OnSettings();
    // The notifications switch shows the device's answer, which nobody has given yet.
    EXPECT_TRUE(profile->offNotificationsText->ActiveSelf());
    EXPECT_TRUE(profile->offMarketingText->ActiveSelf());

    profile->marketingAlertsButton->Click();
    Settle();
    ASSERT_EQ(server.CountOf("/admin/api/user/UpdateUser"), 1);
    const auto form = FormOf(server.Requests().back().body);
    // Changing the marketing switch still sends the whole record. SMS goes out as True because
    // that is the stored consent, although the notifications switch reads Off for want of a device
    // answer.
    EXPECT_EQ(form.find("SMS")->second, "True");
    EXPECT_EQ(form.find("Emailer")->second, "True");
    EXPECT_EQ(form.find("UserId")->second, "42");
    EXPECT_EQ(form.find("UserName")->second, "Ravi") << "the rest of the record goes unchanged";
    EXPECT_EQ(form.find("FullName")->second, "Ravi Kumar");
    EXPECT_TRUE(profile->userDetails.isEmailAllowed);
    EXPECT_EQ(Prefs().GetString("emailer"), "True") << "the next start begins from the answer";
    EXPECT_TRUE(shownErrors.empty());
    core::UserManager::Bind(nullptr);
}

// Consent to the terms must not be made up by a switch: with an empty TermsAccepted the field is
// left out of the form altogether, which is not the same as sending it empty, and a stored "True"
// is passed on.
TEST_F(ProfileManagerTest, ASwitchSendsOnlyTheTermsConsentThePlayerGave) {
    server.Answer("/admin/api/user/UpdateUser", R"({"Status":"OK","Result":{"UserId":"42"}})");
    struct Case {
        const char* name;
        const char* accepted;  // the stored consent of the details form
        const char* sent;      // nullptr: no TCAgreed in the form
    };
    for (const Case& c : {Case{"guest who never saw the form", "", nullptr}, Case{"registered", "True", "True"}}) {
        SCOPED_TRACE(c.name);
        Prefs().SetString("userId", "42");
        Prefs().SetString("TermsAccepted", c.accepted);
        Build();
        // The server keeps counting over both passes, so each one measures its own request against
        // the count before its click.
        const int before = server.CountOf("/admin/api/user/UpdateUser");
        profile->notificationsButton->Click();
        Settle();
        ASSERT_EQ(server.CountOf("/admin/api/user/UpdateUser"), before + 1);
        const auto form = FormOf(server.Requests().back().body);
        if (c.sent == nullptr) {
            EXPECT_EQ(form.count("TCAgreed"), 0u) << server.Requests().back().body;
        } else {
            ASSERT_EQ(form.count("TCAgreed"), 1u);
            EXPECT_EQ(form.find("TCAgreed")->second, c.sent);
        }
    }
}

// The consent is changed at the click, before the server has agreed, which is why it reads true
// first. The refusal then takes it back to false and raises message 11.
TEST_F(ProfileManagerTest, ARefusedChangePutsTheSwitchBackAndSaysSo) {
    Prefs().SetString("userId", "42");
    server.Answer("/admin/api/user/UpdateUser", R"({"Status":"Failed"})");
    Build();
    profile->notificationsButton->Click();
    EXPECT_TRUE(profile->userDetails.isSMSAllowed);
    Settle();
    // The account keeps its old consent; the device keeps the answer it was given.
    EXPECT_FALSE(profile->userDetails.isSMSAllowed);
    EXPECT_TRUE(profile->onNotificationsText->ActiveSelf());
    EXPECT_EQ(shownErrors, std::vector<int>{11});
}

// Three clicks give two messages: the PAN button raises 18, the first Aadhar button just reveals
// the button for the front side, and that one raises 18 again.
TEST_F(ProfileManagerTest, ButtonsWithNothingBehindThemYetSayThatItIsComing) {
    Build();
    profile->uploadPanButton->Click();
    profile->uploadAadharButton->Click();
    EXPECT_TRUE(profile->uploadAadharFrontButton->gameObject->ActiveSelf());
    profile->uploadAadharFrontButton->Click();
    EXPECT_EQ(shownErrors, (std::vector<int>{18, 18}));
}

TEST_F(ProfileManagerTest, ShareLogsTheOutcomeAndTheClipboardGetsANotice) {
    engine::FakeShareSheet sheet;
    Build();
    profile->shareSheet = &sheet;
    profile->shareAppButton->Click();
    ASSERT_EQ(sheet.shared.size(), 1u);
    // Searching backwards from position 0 can match at the very beginning alone, so this checks
    // that the shared text starts with the store address, whatever follows it.
    EXPECT_EQ(sheet.shared[0].rfind(core::Constraints::storeURL, 0), 0u);
    EXPECT_TRUE(Log().Contains("Share result: Completed, selected app: com.example.chat"));
    EXPECT_TRUE(shownErrors.empty());

    // The same click with another outcome: a finished share is logged and shows nothing, while a
    // copy to the clipboard is logged and also raises message 20.
    sheet.result = "Copied";
    sheet.target = "clipboard";
    profile->shareAppButton->Click();
    EXPECT_TRUE(Log().Contains("Share result: Copied, selected app: clipboard"));
    EXPECT_EQ(shownErrors, std::vector<int>{20});
}

// Fills each place that holds account data, namely preferences, user details, wallet totals and
// transaction rows, so that logging out has something to remove in all of them.
TEST_F(ProfileManagerTest, LogoutLeavesAnEmptyStoreAndEmptyRecords) {
    Build();
    Prefs().SetString("token", "secret-token-value");
    Prefs().SetInt("IsLoggedIn", 1);
    core::UserDetails::userName = "Ravi";
    core::UserDetails::token = "secret-token-value";
    api::GetMyTransactions::totalCoin = "900";
    api::TransactionRows::transactionsDict[0] = {{"Amount", "100"}};
    // Taken before either answer, so the test can show that No causes no reload and Yes exactly
    // one.
    const int reloadsBefore = engine->MainScreen().reloads;
    // The question comes first; No keeps everything.
    profile->logoutButton->Click();
    engine->Step(2);
    ASSERT_TRUE(profile->logoutConfirmPanel->ActiveSelf());
    profile->logoutConfirmNoButton->Click();
    engine->Step(2);
    EXPECT_FALSE(profile->logoutConfirmPanel->ActiveSelf());
    EXPECT_EQ(Prefs().GetInt("IsLoggedIn"), 1);
    EXPECT_EQ(engine->MainScreen().reloads, reloadsBefore);

    profile->logoutButton->Click();
    engine->Step(2);
    profile->logoutConfirmYesButton->Click();
    engine->Step(2);
    // No key may be left, which covers the account seeded by Build as well as the token and login
    // flag set here. The credential store's key file has to be gone too.
    EXPECT_TRUE(Prefs().Keys().empty());
    EXPECT_FALSE(std::filesystem::exists(Prefs().Credentials().KeyPath()));
    EXPECT_FALSE(core::UserDetails::userName.has_value());
    EXPECT_FALSE(core::UserDetails::token.has_value());
    EXPECT_FALSE(api::GetMyTransactions::totalCoin.has_value());
    EXPECT_TRUE(api::TransactionRows::transactionsDict.empty());
    EXPECT_EQ(engine->MainScreen().reloads, reloadsBefore + 1);
}

}  // namespace
