// A person plays the shell against the local game server: first run, sign-up with the OTP from
// the server's OTP log, the details form, home; a restart; a later sign-in; a guest; quitting;
// and the store review on every third normal start.

#include <gtest/gtest.h>

#include <httplib.h>

#include <memory>
#include <string>

#include "screens/StateList.h"
#include "testkit/PlayFixture.h"

namespace testkit {
namespace {

// Plays the shell as a launched client against a real local game server, so what a test sees has
// passed through the driver, the client and the server's own rules. A data folder stands for a
// phone: launching again on the same folder is a restart with everything that was stored, and a
// fresh folder is another device. Tests act on widgets by name, let the client settle, and then
// read screens, stored preferences and logs. The one-time code is read from the server object, so
// a code must have been requested before it can be entered. Some tests also talk to the server
// directly to see its side of the session.
const char* const kNumber = "9123456780";

class ShellPlay : public ServerFixture {
protected:
    // Starts the server with its default settings. The test about the hourly share of codes calls
    // StartServer again with its own option before it launches a client.
    void SetUp() override { StartServer(); }

    // A failed assertion in here leaves only this helper, not the test that called it, so callers
    // check the screen they expect right afterwards.
    static void EnterOtp(DriverClient& client, const std::string& otp) {
        ASSERT_FALSE(otp.empty()) << "no OTP in the server's log";
        ASSERT_TRUE(client.Type("UIManager.otpInputField", otp).Ok()) << client.LastError();
        ASSERT_TRUE(client.Click("UIManager.submitOTP").Ok()) << client.LastError();
        client.Settle();
    }

    // Looks for the text anywhere within a line. A false result speaks only for what the client
    // has logged up to this call.
    static bool Logged(DriverClient& client, const std::string& text) {
        for (const auto& line : client.Logs()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

// The three blocks depend on their order: the first creates the account and stores the sign-in,
// the second reopens the same folder, and the third needs the number to be known to the server
// already.
TEST_F(ShellPlay, SignUpRestartAndSignInAgain) {
    const auto phone = FreshFolder("phone");
    {
        auto client = Launch(phone);
        ASSERT_TRUE(client->OnScreen("UIManager.userPanel"));
        // Nothing that needs a session is asked before there is one: no refusal to show.
        EXPECT_FALSE(Logged(*client, "401"));
        EXPECT_FALSE(Logged(*client, "Error 1:"));
        // The number is new to the server, so the request has to go out from the sign-up tab; the
        // sign-in tab would ask for an account that does not exist yet.
        ASSERT_TRUE(client->Toggle("UIManager.signUpToggle", true).Ok()) << client->LastError();
        ASSERT_TRUE(client->Type("UIManager.mobileNoInputField", kNumber).Ok()) << client->LastError();
        ASSERT_TRUE(client->Click("UIManager.requestOtpButton").Ok()) << client->LastError();
        client->Settle();
        ASSERT_TRUE(client->OnScreen("UIManager.OTPPanel")) << client->ShownError();
        // This header tells a sign-up from a sign-in on the shared OTP panel. The third block
        // expects signInHeader in the same place.
        EXPECT_TRUE(client->Visible("UIManager.newUserHeader"));
        EnterOtp(*client, server->LastOtpFor(kNumber));
        ASSERT_TRUE(client->OnScreen("UIManager.userdetailsPanel")) << client->ShownError();

        ASSERT_TRUE(client->Type("UIManager.userNameInputField", "priya_k").Ok()) << client->LastError();
        ASSERT_TRUE(client->Type("UIManager.fullNameInputField", "Priya Kumar").Ok()) << client->LastError();
        ASSERT_TRUE(client->Click("UIManager.stateButton").Ok()) << client->LastError();
        // The picker needs frames to open before it can be scrolled, and again after the scroll to
        // select the state that lies under the marker.
        client->Step(2);
        ASSERT_TRUE(client->Scroll("UIManager.statesListObject", 0, screens::StateScrollPosition(30)).Ok())
            << client->LastError();
        client->Step(2);
        ASSERT_TRUE(client->Click("UIManager.stateSelectDone").Ok()) << client->LastError();
        client->Step(2);
        EXPECT_EQ(client->TextOf("UIManager.stateText"), "Tamil Nadu");
        ASSERT_TRUE(client->Toggle("UIManager.ageDeclarationCheckBox", true).Ok()) << client->LastError();
        ASSERT_TRUE(client->Toggle("UIManager.tncCheckBox", true).Ok()) << client->LastError();
        // The only consent given here is the one for e-mail, and it is what the stored "emailer"
        // value of True further down comes from.
        ASSERT_TRUE(client->Click("UIManager.emailButton").Ok()) << client->LastError();
        ASSERT_TRUE(client->Click("UIManager.submitUserDetails").Ok()) << client->LastError();
        client->Settle();
        ASSERT_TRUE(client->OnScreen("UIManager.gameTypePanel")) << client->ShownError();
        // This is a copy taken at one moment. Later reads from it do not follow the client, which
        // is fine because nothing is clicked in between.
        auto prefs = client->Prefs();
        EXPECT_EQ(prefs["IsLoggedIn"], "1");
        EXPECT_EQ(prefs["fullName"], "Priya Kumar");
        EXPECT_FALSE(client->TextOf("GameplayManager.blackWinningComb[0]").empty());
        EXPECT_FALSE(client->TextOf("GameplayManager.jackpot20AmountText").empty()) << "asked once signed in";
        EXPECT_FALSE(Logged(*client, "401"));
        // Home shows the new wallet at once.
        EXPECT_FALSE(client->TextOf("/Root/gameTypePanel/homeHeader/homeCoinsAmountText").empty());
        EXPECT_EQ(prefs["state"], "Tamil Nadu");
        EXPECT_EQ(prefs["emailer"], "True");
        EXPECT_FALSE(prefs["token"].empty());
        // The process has to be gone before the next block opens the same folder, and exit code 0
        // shows that it ended in good order.
        EXPECT_EQ(client->Quit(), 0);
    }
    {
        // The stored sign-in goes straight home.
        auto client = Launch(phone);
        EXPECT_TRUE(client->OnScreen("UIManager.gameTypePanel"));
        EXPECT_FALSE(client->OnScreen("UIManager.userPanel"));
        EXPECT_FALSE(client->LoadingShown());
        // The joining day: the one transaction is today's joining bonus.
        ASSERT_TRUE(client->OnScreen("UIManager.welcomeBonusPanel"));
        // The bonus panel lies over home, so it has to be claimed before a game button can be
        // clicked.
        ASSERT_TRUE(client->Click("UIManager.welcomeBonusClaimButton").Ok()) << client->LastError();
        client->Settle();
        EXPECT_FALSE(client->OnScreen("UIManager.welcomeBonusPanel"));
        ASSERT_TRUE(client->Click("UIManager.gamesTypeButtons[0]").Ok()) << client->LastError();
        client->Settle();
        EXPECT_TRUE(client->OnScreen("UIManager.gameLoadPanel"));
        EXPECT_EQ(client->TextOf("GameplayManager.coinsAmountText").empty(), false);
    }
    {
        // Another phone signs in with the same number.
        auto client = Launch(FreshFolder("second-phone"));
        ASSERT_TRUE(client->OnScreen("UIManager.userPanel"));
        // The sign-up tab is not chosen this time: the form opens on sign-in, which is right for a
        // number that has an account.
        ASSERT_TRUE(client->Type("UIManager.mobileNoInputField", kNumber).Ok()) << client->LastError();
        ASSERT_TRUE(client->Click("UIManager.requestOtpButton").Ok()) << client->LastError();
        client->Settle();
        ASSERT_TRUE(client->OnScreen("UIManager.OTPPanel")) << client->ShownError();
        EXPECT_TRUE(client->Visible("UIManager.signInHeader"));
        EnterOtp(*client, server->LastOtpFor(kNumber));
        client->DismissOffer();
        EXPECT_TRUE(client->OnScreen("UIManager.gameTypePanel")) << client->ShownError();
        EXPECT_EQ(client->Prefs()["IsLoggedIn"], "1");
    }
}

TEST_F(ShellPlay, GuestPlaysFromTheSignInForm) {
    auto client = Launch(FreshFolder("phone"));
    ASSERT_TRUE(client->Click("UIManager.guestButton").Ok()) << client->LastError();
    client->Step(2);
    // Message 17 is the notice that comes before the guest sign-in, not an error, and it is still
    // up after two frames.
    EXPECT_EQ(client->ShownError(), 17);
    // Runs past the notice's time on show; only then does the sign-in go on, and Settle waits for
    // its answers.
    client->Advance(3.2);
    client->Settle();
    EXPECT_TRUE(client->OnScreen("UIManager.gameLoadPanel")) << client->ShownError();
    auto prefs = client->Prefs();
    // -1 marks a guest in this preference.
    EXPECT_EQ(prefs["PlayerType"], "-1");
    EXPECT_EQ(prefs["IsLoggedIn"], "1");
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // name begins with "Guest" and leaves the rest of it open.
    EXPECT_EQ(prefs["userName"].rfind("Guest", 0), 0u) << prefs["userName"];
    // Asked once more after the sign-in: today's numbers and jackpots are on the game screen.
    EXPECT_FALSE(client->TextOf("GameplayManager.blackWinningComb[0]").empty());
    EXPECT_FALSE(client->TextOf("GameplayManager.redWinningComb[0]").empty());
    EXPECT_FALSE(client->TextOf("GameplayManager.jackpot20AmountText").empty());
}

TEST_F(ShellPlay, LogoutEndsTheSessionOnTheServerToo) {
    auto client = Launch(FreshFolder("phone"));
    ASSERT_TRUE(client->Click("UIManager.guestButton").Ok()) << client->LastError();
    client->Advance(3.2);
    client->Settle();
    // Copied now because the logout clears the stored token, and the test needs the old value to
    // ask the server about it afterwards.
    const std::string token = client->Prefs()["token"];
    ASSERT_FALSE(token.empty());
    // A separate connection that bypasses the shell, so the answers show the server's view of the
    // token and not what the client believes.
    httplib::Client game(server->Url());
    // The baseline: without a 200 here, the 401 at the end could just as well come from a token
    // that had not worked at any time.
    ASSERT_EQ(game.Get("/admin/api/user/IsValidToken", {{"Authorization", token}})->status, 200);

    // Whether the panel is up is left open, but if it is, it covers home and has to go before the
    // account button can be reached.
    if (client->OnScreen("UIManager.welcomeBonusPanel")) {
        ASSERT_TRUE(client->Click("UIManager.welcomeBonusClaimButton").Ok()) << client->LastError();
        client->Settle();
    }
    ASSERT_TRUE(client->Click("UIManager.userAccountButton").Ok()) << client->LastError();
    client->Settle();
    ASSERT_TRUE(client->Click("ProfileManager.logoutButton").Ok()) << client->LastError();
    client->Step(2);
    ASSERT_TRUE(client->Click("ProfileManager.logoutConfirmYesButton").Ok()) << client->LastError();
    client->Settle();
    // The logout has two halves. This one is the client forgetting the token; the request below
    // checks that the server has dropped it as well.
    EXPECT_TRUE(client->Prefs()["token"].empty());
    EXPECT_EQ(game.Get("/admin/api/user/IsValidToken", {{"Authorization", token}})->status, 401)
        << "a token copied before the logout no longer opens the account";
}

// Strangers who asked the owner's number for codes until its hour's share was used do not keep
// the owner's own phone out: it shows the secret it was given at its first sign-in.
TEST_F(ShellPlay, TheOwnersPhoneSignsInAfterStrangersUsedTheNumbersCodes) {
    // The share is set to three codes an hour so that a handful of requests uses it up.
    StartServer({"--otp-per-hour", "3"});
    const std::string number = "9123456781";
    const auto phone = FreshFolder("phone");
    auto client = Launch(phone);
    // An empty string means that the whole sign-up went through; anything else is printed by the
    // failed assertion.
    ASSERT_EQ(client->SignUpToHome(*server, {number, "meera_s", "Meera S"}), "");  // the first code
    EXPECT_FALSE(client->Prefs()["deviceSecret"].empty()) << "the phone keeps its proof";
    if (client->OnScreen("UIManager.welcomeBonusPanel")) {
        ASSERT_TRUE(client->Click("UIManager.welcomeBonusClaimButton").Ok()) << client->LastError();
        client->Settle();
    }
    client->DismissOffer();
    ASSERT_TRUE(client->Click("UIManager.homeAccountButton").Ok()) << client->LastError();
    client->Settle();
    ASSERT_TRUE(client->Click("ProfileManager.logoutButton").Ok()) << client->LastError();
    client->Step(2);
    ASSERT_TRUE(client->Click("ProfileManager.logoutConfirmYesButton").Ok()) << client->LastError();
    client->Settle();
    ASSERT_TRUE(client->Prefs()["token"].empty());

    httplib::Client stranger(server->Url());
    // The stranger's form carries its own device token and no secret, so the server has nothing to
    // tell it from other unknown devices.
    const std::string login =
        "MobileNo=" + number + "&DeviceType=ANDROID&DeviceToken=stranger-1&IsPlayStore=false&IsGuest=False";
    std::string said;
    // The sign-up took one code of the three, which leaves two for these four requests. Only the
    // last body is kept, because that is the one that must be a refusal.
    for (int i = 0; i < 4; ++i) {
        auto r = stranger.Post("/admin/api/user/Login", login, "application/x-www-form-urlencoded");
        ASSERT_TRUE(r);
        said = r->body;
    }
    EXPECT_NE(said.find("TooManyOtpRequests"), std::string::npos) << "the number's codes are used: " << said;

    ASSERT_TRUE(client->OnScreen("UIManager.userPanel"));
    ASSERT_TRUE(client->Type("UIManager.mobileNoInputField", number).Ok()) << client->LastError();
    ASSERT_TRUE(client->Click("UIManager.requestOtpButton").Ok()) << client->LastError();
    client->Settle();
    // The code goes out again (the pending one, resent) although the number's share is used.
    ASSERT_TRUE(client->OnScreen("UIManager.OTPPanel")) << client->ShownError();
    EnterOtp(*client, server->LastOtpFor(number));
    client->DismissOffer();
    EXPECT_TRUE(client->OnScreen("UIManager.gameTypePanel")) << client->ShownError();

    // Another phone, without the proof, is held to the number's share.
    auto other = Launch(FreshFolder("other-phone"));
    ASSERT_TRUE(other->Type("UIManager.mobileNoInputField", number).Ok()) << other->LastError();
    ASSERT_TRUE(other->Click("UIManager.requestOtpButton").Ok()) << other->LastError();
    other->Settle();
    EXPECT_FALSE(other->OnScreen("UIManager.OTPPanel"));
}

TEST_F(ShellPlay, BackKeyAsksBeforeQuitting) {
    const auto phone = FreshFolder("phone");
    {
        auto client = Launch(phone);
        // Planted so that the check after the relaunch can tell whether a replay flag outlives the
        // quit.
        client->Send(R"({"op":"set_pref","key":"IsReplay","value":1})");
        ASSERT_TRUE(client->Key("escape", "press").Ok()) << client->LastError();
        client->Settle();
        ASSERT_TRUE(client->OnScreen("UIManager.quitPanel"));
        ASSERT_TRUE(client->Click("UIManager.quitNo").Ok()) << client->LastError();
        client->Settle();
        EXPECT_FALSE(client->OnScreen("UIManager.quitPanel"));
        // No only closes the prompt; the flag would reveal a quit that was requested all the same.
        EXPECT_FALSE(client->Send(R"({"op":"screen"})").Flag("quit"));

        ASSERT_TRUE(client->Key("escape", "press").Ok()) << client->LastError();
        client->Settle();
        ASSERT_TRUE(client->Click("UIManager.quitYes").Ok()) << client->LastError();
        // Yes ends the application: the client leaves by itself, or at least has asked to.
        if (!client->WaitExit(2)) {
            EXPECT_TRUE(client->Send(R"({"op":"screen"})").Flag("quit"));
        }
    }
    // A new run on the same folder: with the replay flag back at 0 it opens on the sign-in form
    // and not in a game.
    auto client = Launch(phone);
    EXPECT_EQ(client->Prefs()["IsReplay"], "0");
    EXPECT_TRUE(client->OnScreen("UIManager.userPanel"));
}

TEST_F(ShellPlay, ReviewIsRequestedOnEveryThirdNormalStart) {
    const auto phone = FreshFolder("phone");
    // Six starts make two full rounds, so the test also sees that the count begins again after a
    // review and that the second round ends like the first.
    for (int start = 1; start <= 6; ++start) {
        SCOPED_TRACE(start);
        auto client = Launch(phone);
        // Start 3 is due: it logs 3 and stores 0. Start 4 gives 4 % 3 = 1, so it logs and stores 1
        // like the first start.
        const bool due = start % 3 == 0;
        EXPECT_TRUE(Logged(*client, "Review Requested for " + std::to_string(due ? 3 : start % 3)));
        EXPECT_EQ(Logged(*client, "Review Shown 0"), due);
        EXPECT_EQ(Logged(*client, "requestFlowOperationRoutine"), due);
        // The store's review service was asked exactly on the due start.
        EXPECT_EQ(client->Send(R"({"op":"review"})").Number("requests"), due ? 1 : 0);
        EXPECT_EQ(client->Prefs()["GamePlayCountForReview"], due ? "0" : std::to_string(start % 3));
        // Each run has to end before the next one opens the same folder and reads the count it
        // left there.
        EXPECT_EQ(client->Quit(), 0);
    }
}

}  // namespace
}  // namespace testkit
