// The shell's error paths and routing rules, played through the driver against a scripted
// server: what the player is shown, that the overlay comes down, and what was (not) sent.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "screens/StateList.h"
#include "testkit/DriverClient.h"
#include "testkit/ScriptedServer.h"

namespace testkit {
namespace {

// Plays the shell through the driver against a server whose answers are written out in the tests,
// so refusals, outages and particular records can be produced at will. The fixture registers
// working answers first, and a test replaces the ones it is about, before the start or between two
// clicks. Start launches the client on a fresh folder, plants stored preferences if asked, and
// settles it; Restart reopens the folder already in use. Launch alone stops before the first
// frame, for tests that need to see what Start would dismiss. Afterwards a test reads what the
// player is shown, what was stored, and how often and with which body the server was asked.
const std::string kLogin = "/admin/api/user/Login";
const std::string kSignup = "/admin/api/user/Signup";
const std::string kOtp = "/admin/api/user/OTP";
const std::string kUpdateUser = "/admin/api/user/UpdateUser";
const std::string kRemainingTime = "/admin/api/User/getRemainingTime";
const std::string kMinimumVersion = "/admin/api/User/getMinimumVersion";
const std::string kMyCoins = "/admin/api/Transaction/GetMyCoins";
// Ends in a slash because more of the path follows, which is why it is registered as a prefix and
// not as an exact path.
const std::string kCoinBalance = "/admin/api/Transaction/GetMyCoinTransactions/";
const std::string kAddCoins = "/admin/api/Transaction/AddCoinTransaction";
const std::string kWinners = "/admin/api/Transaction/GetWinner";
const std::string kBlindWinning = "/admin/api/WinningNumber/GetBlindWinningNumber";
const std::string kJackpot = "/admin/api/jackpot/GetTodayJackpot";

const char* const kNumber = "9876543210";

// The full name goes in as raw JSON, so a caller passes a string together with its quotes; the
// bare name would make the whole record invalid.
std::string UserRecord(const std::string& fullName) {
    return R"({"Status":"OK","Result":{"UserId":42,"UserName":"asha","FullName":)" + fullName +
           R"(,"MobileNo":"9876543210","State":"Goa","RefCode":"","Age":"True","DeviceType":"ANDROID",)"
           R"("DeviceToken":"d","Token":"tok-42","AddedOn":"2026-12-23T08:00:00"," UpdatedOn":"2026-12-23T08:00:00",)"
           R"("LastLogin":"2026-12-23T08:00:00","SMS":"False","Emailer":"False","IsPlayStore":"false",)"
           R"("IsDeleted":"false","Email":"","ProfilePic":"","IsGuest":false}})";
}

// The list is raw JSON too and has to be a complete array. The figures come back in many checks:
// 1500 is shown as 1,500 coins, 200 as the winnings and 50 as last month's.
std::string Wallet(const std::string& coinList = "[]") {
    return R"({"Status":"OK","Result":{"TotalCoin":"1500","Winning":"200","LastMonthWinning":"50","CoinList":)" +
           coinList + "}}";
}

// Holds one server for the whole test and one client at a time, which each new start replaces.
class ShellScripted : public ::testing::Test {
protected:
    // These are defaults for a server in good order. A later Answer for the same path takes the
    // place of the one given here, and tests rely on that to make a single path fail while the
    // others go on working.
    void SetUp() override {
        server.Answer(kRemainingTime, R"({"Status":"OK","RemainingTime":"05:10:00"})");
        server.Answer(kMinimumVersion, R"({"Status":"OK","MinimumVersion":1})");
        server.Answer(kLogin, R"({"Status":"OK","Result":{"UserId":42,"Token":"tok-42"}})");
        server.Answer(kSignup, R"({"Status":"OK","Result":{"UserId":42,"Token":"tok-42"}})");
        server.Answer(kOtp, UserRecord("\"Asha Rao\""));
        server.Answer(kUpdateUser, UserRecord("\"Asha Rao\""));
        server.Answer(kMyCoins, Wallet());
        server.AnswerPrefix(kCoinBalance, R"({"Status":"OK","Result":{"TotalAmount":"1500"}})");
        server.Answer(kWinners, R"({"Status":"OK","Results":[]})");
    }

    // Starts the client; `before` runs after the ready line and before the first frame.
    DriverClient& Start(const std::function<void(DriverClient&)>& before = {}, std::string url = {}) {
        // A fresh folder each time, so a test that starts once per case does not carry preferences
        // or a sign-in from one case into the next.
        dataDir = FreshFolder("client");
        Launch(url);
        // The start route is chosen from stored preferences, so they have to be planted before the
        // first frame. An empty function is the default and is skipped.
        if (before) before(*client);
        client->Settle();
        // The offer picture would lie over the screen a test wants to use. Tests about the offer
        // itself call Launch and Settle instead of Start.
        client->DismissOffer();
        return *client;
    }

    // Quits and starts the client again on the same data, as a player reopening the game.
    DriverClient& Restart() {
        // The old process has to end before the new one opens the same folder; its exit code is
        // checked on the way.
        EXPECT_EQ(client->Quit(), 0);
        Launch();
        client->Settle();
        client->DismissOffer();
        return *client;
    }

    // The client on this test's data, before its first frame.
    void Launch(const std::string& url = {}) {
        // Without this the new client would be constructed while the old one still ran, since the
        // assignment below destroys the old one last. Both would then be working on the same
        // folder.
        client.reset();
        DriverClient::Options options;
        options.dataDir = dataDir;
        // An empty address means the scripted server; a test passes its own to point the client at
        // a place where nothing answers.
        options.server = url.empty() ? server.Url() : url;
        options.requestTimeout = 5;
        client = std::make_unique<DriverClient>(options);
    }

    // Plants the three values of a stored sign-in. The id matches the records in the scripted
    // answers. It has the shape of Start's first argument, so it can be passed directly or called
    // from a longer setup.
    static void SignedIn(DriverClient& c) {
        c.Send(R"({"op":"set_pref","key":"IsLoggedIn","value":1})");
        c.Send(R"({"op":"set_pref","key":"userId","value":"42"})");
        c.Send(R"({"op":"set_pref","key":"token","value":"tok-42"})");
    }

    // With signUp false the tab is left as it is and not switched back, so a test that has chosen
    // the sign-up tab already passes false and still asks for a sign-up.
    void RequestOtp(bool signUp, const std::string& number = kNumber) {
        if (signUp) {
            ASSERT_TRUE(client->Toggle("UIManager.signUpToggle", true).Ok()) << client->LastError();
        }
        ASSERT_TRUE(client->Type("UIManager.mobileNoInputField", number).Ok()) << client->LastError();
        ASSERT_TRUE(client->Click("UIManager.requestOtpButton").Ok()) << client->LastError();
        client->Settle();
    }

    // The form for the details follows a sign-up. Any six digits will do as the code, because the
    // scripted OTP answer accepts whatever is sent.
    void ToDetailsForm() {
        RequestOtp(true);
        ASSERT_TRUE(client->OnScreen("UIManager.OTPPanel"));
        ASSERT_TRUE(client->Type("UIManager.otpInputField", "123456").Ok()) << client->LastError();
        ASSERT_TRUE(client->Click("UIManager.submitOTP").Ok()) << client->LastError();
        client->Settle();
        ASSERT_TRUE(client->OnScreen("UIManager.userdetailsPanel"));
    }

    // Scrolls to the state even when the choice is then cancelled, so that a cancel has something
    // new to throw away. The frames in between let the picker open, select and close.
    void PickState(std::size_t index, bool done) {
        ASSERT_TRUE(client->Click("UIManager.stateButton").Ok()) << client->LastError();
        client->Step(2);
        ASSERT_TRUE(client->Scroll("UIManager.statesListObject", 0, screens::StateScrollPosition(index)).Ok())
            << client->LastError();
        client->Step(2);
        ASSERT_TRUE(client->Click(done ? "UIManager.stateSelectDone" : "UIManager.stateSelectCancel").Ok())
            << client->LastError();
        client->Step(2);
    }

    // Checks the overlay along with the message: a message under a spinner that stays up would
    // leave the player stuck.
    void ExpectShown(int message) {
        EXPECT_EQ(client->ShownError(), message);
        EXPECT_FALSE(client->LoadingShown());
    }

    testkit::ScriptedServer server;
    std::filesystem::path dataDir;
    // Declared last and therefore destroyed first, so the client is gone before the server it
    // talks to.
    std::unique_ptr<DriverClient> client;
};

TEST_F(ShellScripted, FirstRunShowsTheSignInFormAndCountsTheStart) {
    // Hindi is planted without IsLanguageSet, the mark that a choice by the player leaves behind.
    // That is why it falls back to English here, while AChosenLanguageIsKeptOverARestart sees a
    // real choice survive.
    Start([](DriverClient& c) { c.Send(R"({"op":"set_pref","key":"game_language","value":"HI"})"); });
    EXPECT_TRUE(client->OnScreen("UIManager.userPanel"));
    EXPECT_FALSE(client->LoadingShown());
    auto prefs = client->Prefs();
    EXPECT_EQ(prefs["GamePlayCountForReview"], "1");
    // Every start speaks English, whatever was stored.
    EXPECT_EQ(prefs["game_language"], "EN");
    EXPECT_EQ(client->Record("QuickData.gameStage").Text("value"), "signIn");
    EXPECT_EQ(client->TextOf("GameplaySetingManager.remainingTimeText"), "05:10:00");
}

TEST_F(ShellScripted, NumberOfWrongLengthIsRefusedWithoutAsking) {
    Start();
    // Nine digits, eleven and none, around the ten that are accepted, so that both too short and
    // too long are covered.
    for (const std::string number : {"987654321", "98765432101", ""}) {
        SCOPED_TRACE(number);
        RequestOtp(false, number);
        ExpectShown(0);
    }
    ASSERT_TRUE(client->Toggle("UIManager.signUpToggle", true).Ok()) << client->LastError();
    // The sign-up tab was chosen on the line before, so false only means that it is not touched
    // again. The same length rule has to hold on both tabs.
    RequestOtp(false, "987654321");
    ExpectShown(0);
    EXPECT_EQ(server.CountOf(kLogin), 0);
    EXPECT_EQ(server.CountOf(kSignup), 0);
    EXPECT_TRUE(client->OnScreen("UIManager.userPanel"));
}

// One row of the table below: the tab to ask from, the path whose answer is replaced, that answer,
// and the number of the message it must lead to. The name becomes part of the test's name.
struct Refusal {
    const char* name;
    bool signUp;
    std::string path;
    std::string body;
    int status;
    int message;
};

// The fixture is a gtest Test already, so only the parameter interface is added to it.
class ShellRefusal : public ShellScripted, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ShellRefusal, OtpRequestShowsItsMessage) {
    const Refusal& r = GetParam();
    // Takes the place of the default from SetUp for this path only; the start itself goes on
    // getting good answers.
    server.Answer(r.path, r.body, r.status);
    Start();
    RequestOtp(r.signUp);
    ExpectShown(r.message);
    // The refusal has to leave the player on the form, where the request can be repeated.
    EXPECT_TRUE(client->OnScreen("UIManager.userPanel"));
    EXPECT_FALSE(client->OnScreen("UIManager.OTPPanel"));
}

// SignInServerError pairs the body of a success with status 500 and still expects message 30, so
// the HTTP status has to be judged before the body. SignUpServerError has no body at all and ends
// the same way.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellRefusal,
    ::testing::Values(Refusal{"UnknownUser", false, kLogin, R"({"Status":"UserNotExist"})", 200, 1},
                      Refusal{"ExistingUserAtSignUp", true, kSignup, R"({"Status":"UserExists"})", 200, 2},
                      Refusal{"SignInServerError", false, kLogin, R"({"Status":"OK"})", 500, 30},
                      Refusal{"SignUpServerError", true, kSignup, "", 503, 30},
                      // A refusal for any other reason is the server's answer, not a lost connection.
                      Refusal{"SignUpRefusedOtherwise", true, kSignup, R"({"Status":"Blocked"})", 200, 11}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ShellScripted, NoTimeToTheResultShowsADashNotABlank) {
    server.Answer(kRemainingTime, "", 503);
    Start();
    // Both labels are checked because the same missing answer feeds the two of them.
    EXPECT_EQ(client->TextOf("GameplaySetingManager.remainingTimeText"), "--:--:--");
    EXPECT_EQ(client->TextOf("GameplayManager.resultTimeEnText"), "--:--:--");
    server.Answer(kRemainingTime, R"({"Status":"OK","RemainingTime":"05:10:00"})");
    // Long enough for the client to ask again by itself; no click is made here.
    client->Advance(31);
    client->Settle();
    // Only the start is compared, because the countdown has run on since the answer: 05:10:00 has
    // become something like 05:09:58, and the exact second depends on when the client asked.
    EXPECT_EQ(client->TextOf("GameplaySetingManager.remainingTimeText").substr(0, 4), "05:0") << "asked again";
}

TEST_F(ShellScripted, NoAnswerNamesItsCause) {
    struct Case {
        const char* server;
        int message;
    };
    // Nothing listens on port 9: the server is down. A name that does not resolve: no network.
    for (const Case& c : {Case{"http://127.0.0.1:9", 29}, Case{"https://vandrel-no-such-host.internal", 10}}) {
        SCOPED_TRACE(c.server);
        // No preferences are planted; the second argument puts the unreachable address in place of
        // the scripted server.
        Start({}, c.server);
        // The form has to come up even though none of the start's requests was answered.
        EXPECT_TRUE(client->OnScreen("UIManager.userPanel"));
        RequestOtp(false);
        ExpectShown(c.message);
    }
}

TEST_F(ShellScripted, AFirstStartWithoutAServerAsksForOneAndKeepsIt) {
    // No --server: the packaged settings' stand-in address, which no server can have.
    dataDir = FreshFolder("client");
    // Leaves the server option unset, so the client depends on its own settings. The folder is not
    // renewed, which lets the second call find what the first run saved.
    auto launchPackaged = [this] {
        client.reset();
        DriverClient::Options options;
        options.dataDir = dataDir;
        options.requestTimeout = 5;
        client = std::make_unique<DriverClient>(options);
        client->Settle();
    };
    launchPackaged();
    ASSERT_TRUE(client->Visible("UIManager.serverSetupPanel"));
    EXPECT_FALSE(client->OnScreen("UIManager.userPanel"));
    EXPECT_FALSE(client->LoadingShown()) << "nothing is asked of the stand-in";
    // Where the answer is kept, named exactly.
    const std::string file = client->TextOf("UIManager.serverSetupFile");
    const std::size_t at = file.find('/');
    ASSERT_NE(at, std::string::npos) << file;
    // The label wraps the path in a sentence, so the path is cut out from the first slash up to "
    // as ". From "... /x/settings.json as ..." this leaves /x/settings.json.
    const std::filesystem::path settingsFile = file.substr(at, file.find(" as ") - at);
    EXPECT_EQ(settingsFile.filename(), "settings.json");

    struct Refused {
        const char* typed;
        const char* why;
    };
    // Each row breaks one rule, and only a fragment of the explanation is compared, so the wording
    // around it may change. The port 99999 lies above the highest one possible, 65535.
    for (const Refused& r :
         {Refused{"http://game.operator.in", "https://"}, Refused{"game.operator.in", "https://"},
          Refused{"https://game.operator.in:99999", "port"}, Refused{"https://game.operator.in/play", "path"},
          Refused{"https://game operator.in", "host name"}, Refused{"https://game.vandrel.example", "stand-in"}}) {
        SCOPED_TRACE(r.typed);
        ASSERT_TRUE(client->Type("UIManager.serverAddressField", r.typed).Ok()) << client->LastError();
        ASSERT_TRUE(client->Click("UIManager.serverSetupSaveButton").Ok()) << client->LastError();
        client->Settle();
        EXPECT_TRUE(client->Visible("UIManager.serverSetupPanel"));
        EXPECT_NE(client->TextOf("UIManager.serverSetupProblem").find(r.why), std::string::npos)
            << client->TextOf("UIManager.serverSetupProblem");
    }
    // None of the refused addresses may leave a file behind, or the next start would take it for
    // an answer.
    EXPECT_FALSE(std::filesystem::exists(settingsFile));

    // Typed with a slash at the end, while the file is expected to hold the address without it, so
    // the slash has to be dropped before saving.
    ASSERT_TRUE(client->Type("UIManager.serverAddressField", server.Url() + "/").Ok()) << client->LastError();
    ASSERT_TRUE(client->Click("UIManager.serverSetupSaveButton").Ok()) << client->LastError();
    client->Settle();
    EXPECT_FALSE(client->Visible("UIManager.serverSetupPanel"));
    EXPECT_TRUE(client->OnScreen("UIManager.userPanel"));
    RequestOtp(false);
    EXPECT_EQ(server.CountOf(kLogin), 1) << "the named server is asked at once";
    std::ostringstream kept;
    kept << std::ifstream(settingsFile).rdbuf();
    const std::string keptText = kept.str();
    // The text of the file is compared, not its parsed value, so this also depends on the space
    // after the colon.
    EXPECT_NE(keptText.find("\"serviceBaseURL\": \"" + server.Url() + "\""), std::string::npos) << keptText;

    // The next start goes there without asking.
    EXPECT_EQ(client->Quit(), 0);
    launchPackaged();
    EXPECT_FALSE(client->Visible("UIManager.serverSetupPanel"));
    EXPECT_TRUE(client->OnScreen("UIManager.userPanel"));
}

TEST_F(ShellScripted, HomeWithTheServerDownSaysSoKeepsItsFiguresAndRetries) {
    Start(SignedIn);
    ASSERT_TRUE(client->OnScreen("UIManager.gameTypePanel"));
    // Remembered as the figure that home still has to show after the failed reload.
    const std::string coins = client->TextOf("/Root/gameTypePanel/homeHeader/homeCoinsAmountText");
    ASSERT_FALSE(coins.empty());
    // The game and back home, with the server gone meanwhile: home reloads against nothing.
    ASSERT_TRUE(client->Click("UIManager.gamesTypeButtons[0]").Ok()) << client->LastError();
    client->Settle();
    ASSERT_TRUE(client->OnScreen("UIManager.gameLoadPanel"));
    // Only the wallet path fails from here on. That is enough to make the arrival at home fail
    // while the other requests still succeed.
    server.Answer(kMyCoins, "", 503);
    ASSERT_TRUE(client->Click("GameplayManager.gameHomeButton").Ok()) << client->LastError();
    client->Settle();
    ExpectShown(30);
    EXPECT_TRUE(client->Visible("UIManager.serverTroubleRetryButton"));
    EXPECT_EQ(client->TextOf("/Root/gameTypePanel/homeHeader/homeCoinsAmountText"), coins)
        << "home keeps the last figures it had";
    EXPECT_FALSE(client->TextOf("/Root/gameTypePanel/homeHeader/homePlayerNameText").empty());

    // The number-draw button says the same, and Retry there opens the game once the server is back.
    ASSERT_TRUE(client->Click("UIManager.serverTroubleCloseButton").Ok()) << client->LastError();
    client->Step(2);
    EXPECT_FALSE(client->Visible("UIManager.serverTroublePanel"));
    ASSERT_TRUE(client->Click("UIManager.gamesTypeButtons[0]").Ok()) << client->LastError();
    client->Settle();
    ExpectShown(30);
    // The wallet is working again before Retry is pressed. Retry then has to repeat the action
    // that failed, so it opens the game and does not just reload home.
    server.Answer(kMyCoins, Wallet());
    ASSERT_TRUE(client->Click("UIManager.serverTroubleRetryButton").Ok()) << client->LastError();
    client->Settle();
    EXPECT_FALSE(client->Visible("UIManager.serverTroublePanel"));
    EXPECT_TRUE(client->OnScreen("UIManager.gameLoadPanel"));
}

TEST_F(ShellScripted, OtpCountdownShowsMinutesAndSeconds) {
    Start();
    ASSERT_TRUE(client->Type("UIManager.mobileNoInputField", kNumber).Ok()) << client->LastError();
    ASSERT_TRUE(client->Click("UIManager.requestOtpButton").Ok()) << client->LastError();
    std::string shown;
    // Single frames are stepped and the label is read after each, so the first text is caught
    // before the countdown moves on. The loop ends after 30 frames if no text appears.
    for (int frame = 0; frame < 30 && shown.empty(); ++frame) {
        client->Step(1);
        shown = client->TextOf("UIManager.otpTimer");
    }
    EXPECT_EQ(shown, "01:29");
    EXPECT_FALSE(client->Get("UIManager.resendOTPButton").Flag("interactable"));
    // Thirty seconds off 01:29 leave 00:59. The extra half second keeps the reading away from the
    // moment when the figure changes.
    client->Advance(30.5);
    EXPECT_EQ(client->TextOf("UIManager.otpTimer"), "00:59");
    EXPECT_EQ(client->TextOf("UIManager.userMobNoLabel"), kNumber);
    EXPECT_EQ(client->Prefs()["UserMobNo"], kNumber);
    EXPECT_TRUE(client->Visible("UIManager.signInHeader"));
    EXPECT_FALSE(client->Visible("UIManager.newUserHeader"));
}

TEST_F(ShellScripted, ShortOrLateOtpIsRefusedWithoutAsking) {
    Start();
    RequestOtp(false);
    // Five digits is one too few, and the refusal comes while there is still time left on the
    // countdown.
    ASSERT_TRUE(client->Type("UIManager.otpInputField", "12345").Ok()) << client->LastError();
    ASSERT_TRUE(client->Click("UIManager.submitOTP").Ok()) << client->LastError();
    client->Step(2);
    ExpectShown(3);

    // A full code this time, so that only the expired countdown can be the reason for the refusal.
    ASSERT_TRUE(client->Type("UIManager.otpInputField", "123456").Ok()) << client->LastError();
    // One second more than the 90 the countdown takes.
    client->Advance(91);
    EXPECT_TRUE(client->Get("UIManager.resendOTPButton").Flag("interactable"));
    ASSERT_TRUE(client->Click("UIManager.submitOTP").Ok()) << client->LastError();
    client->Step(2);
    ExpectShown(28);  // its own message: the OTP expired, and Resend is the way on
    // Both refusals were decided in the client: the server saw neither the short code nor the late
    // one.
    EXPECT_EQ(server.CountOf(kOtp), 0);
}

TEST_F(ShellScripted, RejectedOtpShowsMessage4) {
    server.Answer(kOtp, R"({"Status":"InvalidOtp"})");
    Start();
    RequestOtp(false);
    ASSERT_TRUE(client->Type("UIManager.otpInputField", "654321").Ok()) << client->LastError();
    ASSERT_TRUE(client->Click("UIManager.submitOTP").Ok()) << client->LastError();
    client->Settle();
    ExpectShown(4);
    // A wrong code does not send the player back; the panel stays so that another one can be
    // typed.
    EXPECT_TRUE(client->OnScreen("UIManager.OTPPanel"));
    EXPECT_NE(server.LastBody(kOtp).find("MobileNo=9876543210"), std::string::npos);
}

TEST_F(ShellScripted, ResendRefusedShowsMessage11AndAcceptedRestartsTheCountdown) {
    // The answers are used up in order: the first request, the resend that is refused and the
    // resend that is accepted.
    server.AnswerInTurn(kLogin, {{200, R"({"Status":"OK","Result":{"UserId":42,"Token":"t"}})"},
                                 {200, R"({"Status":"Blocked"})"},
                                 {200, R"({"Status":"OK","Result":{"UserId":42,"Token":"t"}})"}});
    Start();
    RequestOtp(false);
    // Resend cannot be pressed until the countdown has run out.
    client->Advance(91);
    ASSERT_TRUE(client->Click("UIManager.resendOTPButton").Ok()) << client->LastError();
    client->Settle();
    ExpectShown(11);

    // Typed only so that the accepted resend has something to clear; a code meant for the earlier
    // message must not stay in the field.
    ASSERT_TRUE(client->Type("UIManager.otpInputField", "111111").Ok()) << client->LastError();
    ASSERT_TRUE(client->Click("UIManager.resendOTPButton").Ok()) << client->LastError();
    client->Settle(30, 1);
    EXPECT_EQ(client->TextOf("UIManager.otpInputField"), "");
    // A disabled button is the sign that the countdown runs again.
    EXPECT_FALSE(client->Get("UIManager.resendOTPButton").Flag("interactable"));
    // The first request and two resends: the refused one did reach the server.
    EXPECT_EQ(server.CountOf(kLogin), 3);
}

TEST_F(ShellScripted, UserDetailsChecksRunInOrderAndSendTheChoices) {
    Start();
    ToDetailsForm();
    // Submits the form as it stands and expects one message. A failed click leaves only this
    // lambda, so the calls after it still run.
    const auto submit = [this](int expected) {
        ASSERT_TRUE(client->Click("UIManager.submitUserDetails").Ok()) << client->LastError();
        client->Step(2);
        ExpectShown(expected);
    };
    // The form is still empty. Each further submit has one more item filled in, so messages 5 to 9
    // name the user name, the full name, the state, the age and the terms in that order.
    submit(5);
    ASSERT_TRUE(client->Type("UIManager.userNameInputField", "asha").Ok()) << client->LastError();
    submit(6);
    ASSERT_TRUE(client->Type("UIManager.fullNameInputField", "Asha Rao").Ok()) << client->LastError();
    submit(7);
    PickState(20, true);
    EXPECT_EQ(client->TextOf("UIManager.stateText"), "Maharashtra");
    submit(8);
    ASSERT_TRUE(client->Toggle("UIManager.ageDeclarationCheckBox", true).Ok()) << client->LastError();
    submit(9);
    // Five submits and not one request: the checks run before anything is sent.
    EXPECT_EQ(server.CountOf(kUpdateUser), 0);

    ASSERT_TRUE(client->Click("UIManager.smsButton").Ok()) << client->LastError();
    client->Step(1);
    // The consent is a button that looks like a switch, so its state is read from the picture it
    // shows and not from an "isOn" flag.
    EXPECT_EQ(client->Get("UIManager.smsButton").Text("sprite"), "toggle_on");
    EXPECT_TRUE(client->Visible("UIManager.userdetailsPanel/smsConsent/smsConsentAllowedText"));
    EXPECT_FALSE(client->Visible("UIManager.userdetailsPanel/smsConsent/smsConsentPreventedText"));
    // The e-mail consent was not touched. It has to stay off and later be sent as Emailer=False.
    EXPECT_FALSE(client->Visible("UIManager.userdetailsPanel/emailConsent/emailConsentAllowedText"));
    ASSERT_TRUE(client->Toggle("UIManager.tncCheckBox", true).Ok()) << client->LastError();
    ASSERT_TRUE(client->Click("UIManager.submitUserDetails").Ok()) << client->LastError();
    client->Settle();
    ASSERT_EQ(server.CountOf(kUpdateUser), 1);
    const std::string body = server.LastBody(kUpdateUser);
    // The consents and declarations are sent as the words True and False, including those the
    // player left off.
    for (const char* field : {"MobileNo=9876543210", "UserId=42", "UserName=asha", "FullName=Asha%20Rao",
                              "State=Maharashtra", "SMS=True", "Emailer=False", "Age=True", "TCAgreed=True"}) {
        // A space may be encoded as %20 or as a plus sign, and both are valid in a form body. Only
        // the full name contains one, so for the other fields the two spellings are the same.
        const std::string plus = std::string(field) == "FullName=Asha%20Rao" ? "FullName=Asha+Rao" : field;
        EXPECT_TRUE(body.find(field) != std::string::npos || body.find(plus) != std::string::npos)
            << field << " in " << body;
    }
    EXPECT_TRUE(client->OnScreen("UIManager.gameTypePanel"));
    EXPECT_EQ(client->Prefs()["IsLoggedIn"], "1");
    // The new player's wallet is on show at once, not only after a restart.
    EXPECT_EQ(client->TextOf("/Root/gameTypePanel/homeHeader/homeCoinsAmountText"), "1,500");
    EXPECT_EQ(client->TextOf("/Root/gameTypePanel/homeHeader/homePrizeAmountText"), "200");
    EXPECT_FALSE(client->LoadingShown());
}

TEST_F(ShellScripted, UserDetailsFailuresShowTheirMessage) {
    struct Case {
        std::string body;
        int status;
        int message;
    };
    for (const Case& c :
         {Case{R"({"Status":"UserNameTaken"})", 200, 27}, Case{R"({"Status":"Error"})", 200, 11}, Case{"", 500, 30}}) {
        SCOPED_TRACE(c.message);
        server.Answer(kUpdateUser, c.body, c.status);
        // A new client on a new folder for each case, because the sign-up has to be walked through
        // from the beginning again.
        Start();
        ToDetailsForm();
        ASSERT_TRUE(client->Type("UIManager.userNameInputField", "asha").Ok()) << client->LastError();
        ASSERT_TRUE(client->Type("UIManager.fullNameInputField", "Asha Rao").Ok()) << client->LastError();
        PickState(9, true);
        ASSERT_TRUE(client->Toggle("UIManager.ageDeclarationCheckBox", true).Ok()) << client->LastError();
        ASSERT_TRUE(client->Toggle("UIManager.tncCheckBox", true).Ok()) << client->LastError();
        ASSERT_TRUE(client->Click("UIManager.submitUserDetails").Ok()) << client->LastError();
        client->Settle();
        ExpectShown(c.message);
        EXPECT_TRUE(client->OnScreen("UIManager.userdetailsPanel"));
        // Compared against 1 and not expected to be 0, so a preference that has not been stored
        // passes as well.
        EXPECT_NE(client->Prefs()["IsLoggedIn"], "1");
    }
}

TEST_F(ShellScripted, StatePickerCancelKeepsTheEarlierChoice) {
    Start();
    ToDetailsForm();
    // Scrolls to a state and then cancels, so the picker has had a selection that must not be left
    // behind.
    PickState(20, false);
    // Nothing was chosen before: the placeholder is back and nothing is left to send.
    EXPECT_FALSE(client->Visible("UIManager.stateText"));
    EXPECT_TRUE(client->Visible("UIManager.stateLabel"));
    EXPECT_EQ(client->TextOf("UIManager.stateText"), "");

    PickState(5, true);
    EXPECT_EQ(client->TextOf("UIManager.stateText"), std::string(screens::kIndianStates[5]));
    // The picker passes over state 30 and has to go back to state 5, the last one that was
    // confirmed.
    PickState(30, false);
    EXPECT_EQ(client->TextOf("UIManager.stateText"), std::string(screens::kIndianStates[5]));
    EXPECT_TRUE(client->Visible("UIManager.stateText"));
    EXPECT_FALSE(client->Visible("UIManager.statesListObject"));
    // The blocker has to go together with the list, or it would stay over the form.
    EXPECT_FALSE(client->Visible("UIManager.stateScrollBlocker"));
}

TEST_F(ShellScripted, SignedInStartGoesHomeAndRestartKeepsFullNameUnknown) {
    // The picture fetch would bring the account back; without it the session knows no full name.
    server.Answer(kUpdateUser, "", 500);
    Start(SignedIn);
    EXPECT_TRUE(client->OnScreen("UIManager.gameTypePanel"));
    EXPECT_FALSE(client->LoadingShown());
    // The value has to be null and not an empty text: null means unknown, and the step below
    // depends on that difference.
    EXPECT_TRUE(client->Record("UserDetails.fullName").IsNull("value"));
    // An unknown full name counts as a completed profile.
    ASSERT_TRUE(client->Click("UIManager.realGameButton").Ok()) << client->LastError();
    client->Settle();
    EXPECT_TRUE(client->OnScreen("UIManager.userAccountPanel"));
    EXPECT_FALSE(client->OnScreen("UIManager.userdetailsPanel"));
    // The cash account stores 1 here, where a coin game stores 0 and a guest -1.
    EXPECT_EQ(client->Prefs()["PlayerType"], "1");
}

TEST_F(ShellScripted, HomeFlagWinsOverReplay) {
    // One start short of the review limit (3): a start that checked would reach it and reset the count.
    Start([](DriverClient& c) {
        SignedIn(c);
        c.Send(R"({"op":"set_pref","key":"IsFromHome","value":1})");
        // A complete replay request, with a valid game number, so it would lead into the game if
        // the home flag were not looked at first.
        c.Send(R"({"op":"set_pref","key":"IsReplay","value":1})");
        c.Send(R"({"op":"set_pref","key":"GameTypeNo","value":1})");
        c.Send(R"({"op":"set_pref","key":"GamePlayCountForReview","value":2})");
    });
    EXPECT_TRUE(client->OnScreen("UIManager.gameTypePanel"));
    EXPECT_FALSE(client->OnScreen("UIManager.gameLoadPanel"));
    // A start through Home counts but does not check for the review.
    EXPECT_EQ(client->Prefs()["GamePlayCountForReview"], "3");
    for (const auto& line : client->Logs()) EXPECT_EQ(line.find("Review Requested"), std::string::npos) << line;
    EXPECT_EQ(client->Prefs()["IsFromHome"], "0") << "read once: the next cold start is a normal one";
}

TEST_F(ShellScripted, ReplayGoesStraightBackIntoTheGame) {
    Start([](DriverClient& c) {
        SignedIn(c);
        c.Send(R"({"op":"set_pref","key":"IsReplay","value":1})");
        // Game numbers count from 1 and the panels from 0, so game 2 is gamesPanel[1].
        c.Send(R"({"op":"set_pref","key":"GameTypeNo","value":2})");
    });
    EXPECT_TRUE(client->OnScreen("UIManager.gameLoadPanel"));
    EXPECT_TRUE(client->Visible("UIManager.gamesPanel[1]"));
    EXPECT_FALSE(client->Visible("UIManager.gamesPanel[0]"));
    EXPECT_EQ(client->Record("QuickData.game").Text("value"), "AasPaas");
}

TEST_F(ShellScripted, ARupeeGameIsReplayedForRupees) {
    Start([](DriverClient& c) {
        SignedIn(c);
        c.Send(R"({"op":"set_pref","key":"IsReplay","value":1})");
        // The kind of coins belongs to the replay. If it were lost, the same game would open but
        // the wallet would be asked for with the wrong GameType.
        c.Send(R"({"op":"set_pref","key":"GameType","value":1})");
        c.Send(R"({"op":"set_pref","key":"GameTypeNo","value":1})");
    });
    EXPECT_TRUE(client->OnScreen("UIManager.gameLoadPanel"));
    EXPECT_TRUE(client->Visible("UIManager.gamesPanel[0]"));
    EXPECT_EQ(client->Prefs()["GameType"], "1");
    // Checks the request as well as the stored value, because the server picks the wallet by what
    // is sent.
    EXPECT_NE(server.LastBody(kMyCoins).find(R"("GameType":1)"), std::string::npos) << server.LastBody(kMyCoins);
}

TEST_F(ShellScripted, FailedHomeArrivalLowersTheOverlayAndCanBeRetried) {
    struct Case {
        std::string body;
        int status;
        int message;
    };
    // One case fails by its HTTP status and the other is a refusal inside a successful answer.
    // They take different messages but have to leave the same way out.
    for (const Case& c : {Case{"", 500, 30}, Case{R"({"Status":"Unauthorized"})", 200, 11}}) {
        SCOPED_TRACE(c.message);
        server.Answer(kMyCoins, c.body, c.status);
        Start(SignedIn);
        ExpectShown(c.message);
        // Home must not open without a wallet to show; the splash stays up and offers Retry
        // instead.
        EXPECT_FALSE(client->OnScreen("UIManager.gameTypePanel"));
        ASSERT_TRUE(client->Visible("UIManager.retryButton"));
        // The server panel lies over the splash; closed, the splash's own Retry stays.
        if (client->Visible("UIManager.serverTroublePanel")) {
            // Closed first because the panel would be in the way of the Retry button beneath it.
            ASSERT_TRUE(client->Click("UIManager.serverTroubleCloseButton").Ok()) << client->LastError();
            client->Step(2);
        }

        // The server recovers between the failure and the retry, with no restart of the client.
        server.Answer(kMyCoins, Wallet());
        ASSERT_TRUE(client->Click("UIManager.retryButton").Ok()) << client->LastError();
        client->Settle();
        EXPECT_TRUE(client->OnScreen("UIManager.gameTypePanel"));
        EXPECT_FALSE(client->Visible("UIManager.retryButton"));
        EXPECT_FALSE(client->LoadingShown());
    }
}

TEST_F(ShellScripted, FailedGameEntryLowersTheOverlayAndStaysRepeatable) {
    Start(SignedIn);
    ASSERT_TRUE(client->OnScreen("UIManager.gameTypePanel"));
    // Changed only after home has been reached, so that the failure hits the entry into the game
    // and not the arrival before it.
    server.Answer(kMyCoins, "", 502);
    ASSERT_TRUE(client->Click("UIManager.gamesTypeButtons[0]").Ok()) << client->LastError();
    client->Settle();
    ExpectShown(30);
    EXPECT_FALSE(client->OnScreen("UIManager.gameLoadPanel"));
    ASSERT_TRUE(client->Click("UIManager.serverTroubleCloseButton").Ok()) << client->LastError();
    client->Step(2);

    server.Answer(kMyCoins, Wallet());
    // The same button again: the failed attempt must not have left it disabled or the entry marked
    // as running.
    ASSERT_TRUE(client->Click("UIManager.gamesTypeButtons[0]").Ok()) << client->LastError();
    client->Settle();
    EXPECT_TRUE(client->OnScreen("UIManager.gameLoadPanel"));
    EXPECT_TRUE(client->Visible("UIManager.gamesPanel[0]"));
    auto prefs = client->Prefs();
    // Button 0 stores game number 1.
    EXPECT_EQ(prefs["GameTypeNo"], "1");
    EXPECT_EQ(prefs["PlayerType"], "0");
}

// One row of the guest table below: the path that fails, its answer, and the message that must
// follow. The other paths keep their defaults, so a failure late in the sign-in meets steps that
// have already succeeded.
struct GuestFailure {
    const char* name;
    std::string path;
    std::string body;
    int status;
    int message;
};

class ShellGuestFailure : public ShellScripted, public ::testing::WithParamInterface<GuestFailure> {};

TEST_P(ShellGuestFailure, LowersTheOverlayAndShowsItsMessage) {
    const GuestFailure& g = GetParam();
    server.Answer(g.path, g.body, g.status);
    Start();
    ASSERT_TRUE(client->Click("UIManager.guestButton").Ok()) << client->LastError();
    client->Step(2);
    // The notice comes up first in every case, since at this point nothing has failed yet.
    EXPECT_EQ(client->ShownError(), 17);
    // Outlasts the notice, so that the number read next belongs to the failure and not to the
    // notice.
    client->Advance(3.2);
    client->Settle();
    ExpectShown(g.message);
    EXPECT_FALSE(client->OnScreen("UIManager.gameLoadPanel"));
    // Holds for the late failures too: with the login and the name accepted but the wallet
    // refused, the player still must not count as signed in.
    EXPECT_NE(client->Prefs()["IsLoggedIn"], "1");
    EXPECT_TRUE(client->Get("UIManager.guestButton").Flag("interactable"));
}

// A guest sign-in goes through the login, the naming and the wallet. Each of the three fails once
// by HTTP status and once by a refusal, and the refused login has its own message, 1, where the
// other two share 11.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShellGuestFailure,
    ::testing::Values(GuestFailure{"SignInServerError", kLogin, "", 500, 30},
                      GuestFailure{"SignInRefused", kLogin, R"({"Status":"UserNotExist"})", 200, 1},
                      GuestFailure{"NameRefused", kUpdateUser, R"({"Status":"Nope"})", 200, 11},
                      GuestFailure{"NameServerError", kUpdateUser, "", 500, 30},
                      GuestFailure{"WalletServerError", kMyCoins, "", 500, 30},
                      GuestFailure{"WalletRefused", kMyCoins, R"({"Status":"Unauthorized"})", 200, 11}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ShellScripted, GuestReachesTheGameArea) {
    Start();
    ASSERT_TRUE(client->Click("UIManager.guestButton").Ok()) << client->LastError();
    // A second tap during the notice meets the spinner: still one guest sign-in.
    client->Advance(1);
    // The click is expected to fail, since the driver refuses one that would not reach the button.
    EXPECT_FALSE(client->Click("UIManager.guestButton").Ok());
    client->Advance(3.2);
    client->Settle();
    EXPECT_TRUE(client->OnScreen("UIManager.gameLoadPanel"));
    auto prefs = client->Prefs();
    EXPECT_EQ(prefs["PlayerType"], "-1");
    EXPECT_EQ(prefs["GameType"], "0");
    EXPECT_EQ(prefs["IsLoggedIn"], "1");
    // The name is the one in the scripted account record, so the server's answer wins over
    // whatever name the client had proposed.
    EXPECT_EQ(prefs["userName"], "asha");
    const std::string login = server.LastBody(kLogin);
    EXPECT_NE(login.find("IsGuest=True"), std::string::npos);
    // The number is sent as an empty field and not left out; the ampersand directly after the
    // equals sign shows it.
    EXPECT_NE(login.find("MobileNo=&"), std::string::npos);
    EXPECT_EQ(server.CountOf(kLogin), 1);
}

TEST_F(ShellScripted, LossBonusIsPaidOnceAndOnlyAnnouncedWhenCredited) {
    const auto lostRun = [](DriverClient& c) {
        SignedIn(c);
        // Three lost games in a row, stored before the first frame, make the client ask for the
        // bonus during the start.
        c.Send(R"({"op":"set_pref","key":"ConsecutiveLostCount","value":3})");
    };
    server.Answer(kAddCoins, R"({"Status":"BonusNotDue"})");
    Start(lostRun);
    ExpectShown(11);
    EXPECT_FALSE(client->OnScreen("UIManager.consecutiveLostBonusPanel"));
    // After a refusal the count stays, so the bonus can still be asked for later. Setting it back
    // here would lose it for the player.
    EXPECT_EQ(client->Prefs()["ConsecutiveLostCount"], "3");
    const std::string body = server.LastBody(kAddCoins);
    // The client asks for 500. That is only its request, and the answer below books a different
    // amount.
    for (const char* part : {R"("UserId":42)", R"("Amount":500)", R"("TransactionType":1)", R"("Description":"Bonus")",
                             R"("IsBonus":true)"}) {
        EXPECT_NE(body.find(part), std::string::npos) << part << " in " << body;
    }

    // The server books less than was asked (never more than the lost games cost).
    server.Answer(kAddCoins, R"({"Status":"OK","Result":{"TotalAmount":"2000","GameType":0,"Amount":225}})");
    Start(lostRun);
    EXPECT_TRUE(client->OnScreen("UIManager.consecutiveLostBonusPanel"));
    EXPECT_FALSE(client->LoadingShown());
    // Cleared only now that the server has credited the bonus, which keeps the next start from
    // asking for it again.
    EXPECT_EQ(client->Prefs()["ConsecutiveLostCount"], "0");
    // The 225 is taken from the answer; announcing the 500 that was asked for would promise coins
    // the wallet did not get.
    EXPECT_EQ(client->TextOf("UIManager.lostBonusText"), "225 coins have been added to your wallet.");
    client->Advance(0.1);
    // The new balance is the TotalAmount of the answer. Adding the bonus to the old wallet would
    // give 1500 + 225 = 1,725 instead.
    EXPECT_EQ(client->TextOf("GameplayManager.coinsAmountText"), "2,000");
    EXPECT_EQ(client->TextOf("/Root/gameTypePanel/homeHeader/homeCoinsAmountText"), "2,000") << "the home header too";
    ASSERT_TRUE(client->Click("UIManager.consecutiveLostBonusClaimButton").Ok()) << client->LastError();
    client->Settle();
    EXPECT_FALSE(client->OnScreen("UIManager.consecutiveLostBonusPanel"));
}

TEST_F(ShellScripted, WelcomePanelForOneTransactionDatedToday) {
    const std::string today = R"({"Status":"OK","Result":{"B1":"1","B2":"2","B3":"3","B4":"4","B5":"5","R1":"6",)"
                              R"("WinningDate":"2026-12-23T00:00:00"}})";
    const std::string joined =
        R"([{"CoinTransactionId":"1","UserId":"42","GameType":"0","TransactionType":"1",)"
        R"("Amount":"1000","TransactionDate":"2026-12-23T09:30:00","Description":"Joining Bonus",)"
        R"("IsBonus":"true","UserNumberId":"0","RefNumber":null}])";
    struct Case {
        const char* name;
        bool drawDateKnown;
        std::string coinList;
        bool welcome;
    };
    // Makes an array with the same entry twice by dropping the closing bracket of the first copy
    // and the opening one of the second: [a] becomes [a,a].
    const std::string two = joined.substr(0, joined.size() - 1) + "," + joined.substr(1);
    for (const Case& c : {Case{"OneToday", true, joined, true}, Case{"TwoTransactions", true, two, false},
                          Case{"DrawDateUnknown", false, joined, false}}) {
        SCOPED_TRACE(c.name);
        if (c.drawDateKnown) {
            server.Answer(kBlindWinning, today);
        } else {
            // Without the draw there is no date to compare the transaction with. The client then
            // skips the check and does not fall back on another source for the day.
            server.Answer(kBlindWinning, "", 404);
        }
        server.Answer(kMyCoins, Wallet(c.coinList));
        Start(SignedIn);
        // The panel needs both conditions, a single transaction and a known draw date that it
        // falls on; each of the last two cases takes one of them away.
        EXPECT_EQ(client->OnScreen("UIManager.welcomeBonusPanel"), c.welcome);
        EXPECT_FALSE(client->LoadingShown());
        EXPECT_TRUE(client->OnScreen("UIManager.gameTypePanel"));
        if (!c.drawDateKnown) {
            // The skipped check has to leave a line in the log, because on screen it looks the
            // same as a player who has no bonus due.
            bool logged = false;
            for (const auto& line : client->Logs())
                logged = logged || line.find("Joining bonus check skipped") != std::string::npos;
            EXPECT_TRUE(logged);
        }
    }
}

TEST_F(ShellScripted, WinnersAnswerSetsTheLastTopWinnerAndAnEmptyOneKeepsIt) {
    const auto stored = [](DriverClient& c) {
        SignedIn(c);
        c.Send(R"({"op":"set_pref","key":"LastTopWinner","value":"Meera"})");
        c.Send(R"({"op":"set_pref","key":"LastTopWinnerAmount","value":"900"})");
    };
    // The winners answer is the empty default here, so what is shown can only be the stored pair.
    Start(stored);
    EXPECT_EQ(client->TextOf("GameplayManager.winnerNameText"), "Meera");
    EXPECT_EQ(client->TextOf("GameplayManager.winnerAmountText"), "900");

    // Two winners come back, and the first, who also has the larger amount, is expected to be
    // shown and stored.
    server.Answer(kWinners, R"({"Status":"OK","Results":[{"UserName":"Ravi","ProfilePic":"","Amount":"5000"},)"
                            R"({"UserName":"Kiran","ProfilePic":"","Amount":"100"}]})");
    Start(stored);
    EXPECT_EQ(client->TextOf("GameplayManager.winnerNameText"), "Ravi");
    EXPECT_EQ(client->TextOf("GameplayManager.winnerAmountText"), "5,000");
    auto prefs = client->Prefs();
    EXPECT_EQ(prefs["LastTopWinner"], "Ravi");
    // Stored as the plain number, while the label shows it with a separator.
    EXPECT_EQ(prefs["LastTopWinnerAmount"], "5000");
}

TEST_F(ShellScripted, PrizeButtonShowsTheWinningsAndTheDaysJackpots) {
    // The answer names its entries by coins, and they end up in labels with other numbers: Coin100
    // fills jackpot20Text and Coin500 fills jackpot100Text.
    server.Answer(kJackpot,
                  R"({"Status":"OK","Result":{"Coin100":{"JackpotAmount":50000},"Coin500":{"JackpotAmount":500000}}})");
    Start(SignedIn);
    ASSERT_TRUE(client->Click("UIManager.gamesTypeButtons[0]").Ok()) << client->LastError();
    client->Settle();
    ASSERT_TRUE(client->Click("UIManager.prizeButton").Ok()) << client->LastError();
    client->Settle();
    EXPECT_TRUE(client->OnScreen("GameplayManager.prizePanel"));
    EXPECT_EQ(client->TextOf("PrizeManager.myWinningsText"), "200");
    EXPECT_EQ(client->TextOf("PrizeManager.myLastMonthWinningsText"), "50");
    EXPECT_EQ(client->TextOf("GameplayManager.prizeAmountText"), "200");
    EXPECT_EQ(client->TextOf("PrizeManager.jackpot20Text"), "50,000");
    // Grouped in the Indian way, the last three digits and then pairs, so 500000 is written
    // 5,00,000. For 50000 this gives the same as grouping by thousands.
    EXPECT_EQ(client->TextOf("PrizeManager.jackpot100Text"), "5,00,000");
}

TEST_F(ShellScripted, EachGameAreaLeadsBackToTheGameChoice) {
    struct Case {
        int game;
        const char* home;
    };
    for (const Case& c : {Case{0, "GameplayManager.gameHomeButton"},
                          Case{1, "/Root/gameLoadPanel/gamesPanel/duelArea/aasPaasGameplayPanel/duelHomeButton"}}) {
        SCOPED_TRACE(c.game);
        // Started anew for each game, so the reload count read at the end belongs to this case
        // alone.
        Start(SignedIn);
        ASSERT_TRUE(client->Click("UIManager.gamesTypeButtons[" + std::to_string(c.game) + "]").Ok())
            << client->LastError();
        client->Settle();
        ASSERT_TRUE(client->OnScreen("UIManager.gameLoadPanel"));
        ASSERT_TRUE(client->Click(c.home).Ok()) << client->LastError();
        client->Settle();
        EXPECT_FALSE(client->OnScreen("UIManager.gameLoadPanel"));
        EXPECT_TRUE(client->OnScreen("UIManager.gameTypePanel"));
        EXPECT_FALSE(client->LoadingShown());
        EXPECT_EQ(client->TextOf("/Root/gameTypePanel/homeHeader/homeCoinsAmountText"), "1,500");
        // The number-draw game goes home through a reload; the duel slides back.
        EXPECT_EQ(client->Send(R"({"op":"screen"})").Number("reloads"), c.game == 0 ? 1 : 0);
    }
}

TEST_F(ShellScripted, ANewMessageGetsItsFullTimeOnShow) {
    Start();
    ToDetailsForm();
    ASSERT_TRUE(client->Click("UIManager.submitUserDetails").Ok()) << client->LastError();
    // The first message is still up after 2.5 seconds, when the second one replaces it.
    client->Advance(2.5);
    ExpectShown(5);
    ASSERT_TRUE(client->Type("UIManager.userNameInputField", "asha").Ok()) << client->LastError();
    ASSERT_TRUE(client->Click("UIManager.submitUserDetails").Ok()) << client->LastError();
    // By now 4.5 seconds have passed since the first message. If the second had taken over its
    // remaining time, the notice would be gone already.
    client->Advance(2);
    ExpectShown(6);
    // This makes 3.5 seconds for the second message, more than a notice stays up.
    client->Advance(1.5);
    EXPECT_EQ(client->ShownError(), -1) << "the notice leaves by itself";
}

TEST_F(ShellScripted, TheBonusInfosAvailOpensTheGameTheBonusesComeFrom) {
    Start(SignedIn);
    ASSERT_TRUE(client->OnScreen("UIManager.gameTypePanel"));
    ASSERT_TRUE(client->Click("UIManager.bonusInfoButton").Ok()) << client->LastError();
    client->Settle();
    ASSERT_TRUE(client->Visible("UIManager.bonusInfoAvailButton"));
    ASSERT_TRUE(client->Click("UIManager.bonusInfoAvailButton").Ok()) << client->LastError();
    client->Settle();
    EXPECT_FALSE(client->Visible("UIManager.bonusInfoAvailButton"));
    EXPECT_TRUE(client->OnScreen("UIManager.gameLoadPanel"));
    EXPECT_TRUE(client->Visible("UIManager.gamesPanel[0]")) << "the number-draw game";
    // Avail stores the same game number as a click on the first game button.
    EXPECT_EQ(client->Prefs()["GameTypeNo"], "1");
    // Skip only closes.
    ASSERT_TRUE(client->Click("GameplayManager.gameHomeButton").Ok()) << client->LastError();
    client->Settle();
    ASSERT_TRUE(client->Click("UIManager.bonusInfoButton").Ok()) << client->LastError();
    client->Settle();
    ASSERT_TRUE(client->Click("UIManager.bonusInfoSkipButton").Ok()) << client->LastError();
    client->Settle();
    EXPECT_TRUE(client->OnScreen("UIManager.gameTypePanel"));
    EXPECT_FALSE(client->OnScreen("UIManager.gameLoadPanel"));
}

TEST_F(ShellScripted, CashAccountButtonsAnswer) {
    Start(SignedIn);
    ASSERT_TRUE(client->Click("UIManager.realGameButton").Ok()) << client->LastError();
    client->Settle();
    ASSERT_TRUE(client->OnScreen("UIManager.userAccountPanel"));
    ASSERT_TRUE(client->Click("UIManager.addCoinsButton").Ok()) << client->LastError();
    client->Step(2);
    // The button only brings up a notice, and the account panel stays open beneath it for the Back
    // click that follows.
    ExpectShown(13);
    ASSERT_TRUE(client->Click("UIManager.accountsBackButton").Ok()) << client->LastError();
    client->Settle();
    EXPECT_FALSE(client->OnScreen("UIManager.userAccountPanel"));
    EXPECT_TRUE(client->OnScreen("UIManager.gameTypePanel"));
}

// ---- What a returning player meets -------------------------------------------------------

const std::string kJoinedToday =
    R"([{"CoinTransactionId":"1","UserId":"42","GameType":"0","TransactionType":"1",)"
    R"("Amount":"1000","TransactionDate":"2026-12-23T09:30:00","Description":"Joining Bonus",)"
    R"("IsBonus":"true","UserNumberId":"0","RefNumber":null}])";
// Its draw falls on the same day as the transaction in kJoinedToday. Together they bring up the
// welcome panel, so the two dates have to be changed together.
const std::string kDrawnToday = R"({"Status":"OK","Result":{"B1":"1","B2":"2","B3":"3","B4":"4","B5":"5","R1":"6",)"
                                R"("WinningDate":"2026-12-23T00:00:00"}})";

TEST_F(ShellScripted, ALanguageSwitchKeepsTheSignUpTabsRequest) {
    Start();
    ASSERT_TRUE(client->Toggle("UIManager.signUpToggle", true).Ok()) << client->LastError();
    // Switches to the other language and back, so the form has its texts set twice while the
    // sign-up tab is chosen.
    for (const char* button : {"UIManager.languageButtons[1]", "UIManager.languageButtons[0]"}) {
        ASSERT_TRUE(client->Click(button).Ok()) << client->LastError();
        client->Settle();
    }
    // The look of the tab is only half of it; the request counts below show that the form also
    // still acts as a sign-up.
    ASSERT_TRUE(client->Get("UIManager.signUpToggle").Flag("isOn"));
    RequestOtp(false);  // the tab is chosen already
    EXPECT_EQ(server.CountOf(kSignup), 1);
    EXPECT_EQ(server.CountOf(kLogin), 0);
    EXPECT_TRUE(client->OnScreen("UIManager.OTPPanel"));
    EXPECT_TRUE(client->Visible("UIManager.newUserHeader"));
}

TEST_F(ShellScripted, TheWelcomeBonusIsShownOncePerAccount) {
    // The picture fetch would bring back account 42's record; without it the stored account stands.
    server.Answer(kUpdateUser, "", 500);
    server.Answer(kBlindWinning, kDrawnToday);
    server.Answer(kMyCoins, Wallet(kJoinedToday));
    Start(SignedIn);
    ASSERT_TRUE(client->OnScreen("UIManager.welcomeBonusPanel"));
    // Claiming closes the panel. The answers stay as they are, so the conditions for the panel
    // still hold on every later arrival.
    ASSERT_TRUE(client->Click("UIManager.welcomeBonusClaimButton").Ok()) << client->LastError();
    client->Settle();

    // Entering a game and coming home again, then a restart on the same day: no second showing.
    ASSERT_TRUE(client->Click("UIManager.gamesTypeButtons[0]").Ok()) << client->LastError();
    client->Settle();
    ASSERT_TRUE(client->OnScreen("UIManager.gameLoadPanel"));
    EXPECT_FALSE(client->OnScreen("UIManager.welcomeBonusPanel"));
    ASSERT_TRUE(client->Click("GameplayManager.gameHomeButton").Ok()) << client->LastError();
    client->Settle();
    ASSERT_TRUE(client->OnScreen("UIManager.gameTypePanel"));
    EXPECT_FALSE(client->OnScreen("UIManager.welcomeBonusPanel"));
    Restart();
    EXPECT_TRUE(client->OnScreen("UIManager.gameTypePanel"));
    EXPECT_FALSE(client->OnScreen("UIManager.welcomeBonusPanel"));
    // The first start, the entry into the game, the way home and the restart each ask for the
    // wallet. Without these requests the missing panel would prove nothing.
    EXPECT_GE(server.CountOf(kMyCoins), 4);  // every arrival did check

    // Another account on the same phone, joined today too, gets its own showing, once.
    for (const char* account : {"43", "42"}) {
        // Planted in the running client, which then quits and is opened again on the same folder
        // under the other account.
        client->Send(std::string(R"({"op":"set_pref","key":"userId","value":")") + account + R"("})");
        Restart();
        // Account 43 gets its showing. Going back to 42 afterwards shows that the client remembers
        // more than just the last account it showed the panel to.
        EXPECT_EQ(client->OnScreen("UIManager.welcomeBonusPanel"), std::string(account) == "43") << account;
    }
}

TEST_F(ShellScripted, AChosenLanguageIsKeptOverARestart) {
    Start();
    ASSERT_TRUE(client->Click("UIManager.languageButtons[1]").Ok()) << client->LastError();
    client->Settle();
    // Confirms that the click has stored the choice, so a failure after the restart can be put
    // down to the start and not to the button.
    ASSERT_EQ(client->Prefs()["game_language"], "HI");
    Restart();
    auto prefs = client->Prefs();
    EXPECT_EQ(prefs["game_language"], "HI");
    // This mark is what separates a player's choice from a language value that merely happens to
    // be stored.
    EXPECT_EQ(prefs["IsLanguageSet"], "1");
}

TEST_F(ShellScripted, TheNextResultCountsDownAndIsAskedAgainAtZero) {
    // Ten seconds first, so that zero is reached quickly; the second answer is the one the client
    // gets when it asks again.
    server.AnswerInTurn(kRemainingTime, {{200, R"({"Status":"OK","RemainingTime":"00:00:10"})"},
                                         {200, R"({"Status":"OK","RemainingTime":"05:10:00"})"}});
    Start();
    const std::string label = "GameplaySetingManager.remainingTimeText";
    EXPECT_EQ(client->TextOf(label), "00:00:10");
    client->Advance(3);
    EXPECT_EQ(client->TextOf(label), "00:00:07");
    // The figure went down by itself: still only the one request from the start.
    EXPECT_EQ(server.CountOf(kRemainingTime), 1);
    // 3 + 7.2 seconds pass the ten of the first answer by a little.
    client->Advance(7.2);
    client->Settle();
    EXPECT_EQ(server.CountOf(kRemainingTime), 2);
    // The second answer counts down from where it began, a second at a time.
    const auto seconds = [this](const std::string& target) {
        int h = 0, m = 0, sec = 0;
        // %d reads 05 or 09 as a decimal number in spite of the leading zero. Dashes instead of a
        // time leave all three values at 0, and the range check below then fails.
        std::sscanf(client->TextOf(target).c_str(), "%d:%d:%d", &h, &m, &sec);
        return (h * 60 + m) * 60 + sec;
    };
    const int fresh = seconds("GameplayManager.resultTimeEnText");
    // The countdown may have lost up to two seconds while the client settled, so anything from
    // 05:09:58 to 05:10:00 is accepted.
    EXPECT_GE(fresh, 5 * 3600 + 9 * 60 + 58);
    EXPECT_LE(fresh, 5 * 3600 + 10 * 60);
    client->Advance(60);
    // The start value was read from the other label, so this also shows that the two run in step.
    EXPECT_EQ(seconds(label), fresh - 60);
    EXPECT_FALSE(client->LoadingShown()) << "only the first answer holds the overlay";
}

TEST_F(ShellScripted, TheOfferPicturesPlayNowOpensTheNumberDrawGame) {
    server.Answer(kBlindWinning, kDrawnToday);
    dataDir = FreshFolder("client");
    // Start would dismiss the offer picture, so its steps are written out here without that one.
    Launch();
    SignedIn(*client);
    client->Settle();
    ASSERT_TRUE(client->Visible("OfferSplashManager.closeButton"));
    ASSERT_TRUE(client->Click("OfferSplashManager.playNowButton").Ok()) << client->LastError();
    client->Settle();
    EXPECT_FALSE(client->Visible("OfferSplashManager.closeButton"));
    EXPECT_TRUE(client->OnScreen("UIManager.gameLoadPanel"));
    EXPECT_EQ(client->Prefs()["GameTypeNo"], "1");
}

TEST_F(ShellScripted, TheBackKeyClosesTheTopmostPopupBeforeAskingToQuit) {
    server.Answer(kBlindWinning, kDrawnToday);
    server.Answer(kMyCoins, Wallet(kJoinedToday));
    dataDir = FreshFolder("client");
    Launch();
    SignedIn(*client);
    client->Settle();
    // Settles after each press, so that one popup has fully closed before the next press looks for
    // the topmost one.
    const auto back = [this] {
        ASSERT_TRUE(client->Key("escape", "press").Ok()) << client->LastError();
        client->Settle();
    };
    // The offer splash lies over the welcome bonus, which lies over home.
    ASSERT_TRUE(client->Visible("OfferSplashManager.closeButton"));
    back();
    EXPECT_FALSE(client->Visible("OfferSplashManager.closeButton"));
    ASSERT_TRUE(client->OnScreen("UIManager.welcomeBonusPanel"));
    back();
    EXPECT_FALSE(client->OnScreen("UIManager.welcomeBonusPanel"));
    // Two presses closed two layers, one each, and neither of them went on to ask about quitting.
    EXPECT_FALSE(client->OnScreen("UIManager.quitPanel"));

    ASSERT_TRUE(client->Click("UIManager.bonusInfoButton").Ok()) << client->LastError();
    client->Settle();
    back();
    EXPECT_FALSE(client->OnScreen("UIManager.quitPanel"));

    // With nothing open, back asks; on the prompt it answers No.
    back();
    EXPECT_TRUE(client->OnScreen("UIManager.quitPanel"));
    back();
    EXPECT_FALSE(client->OnScreen("UIManager.quitPanel"));
    // The panel also disappears when the answer is Yes, so the flag is what shows that the back
    // key meant No.
    EXPECT_FALSE(client->Send(R"({"op":"screen"})").Flag("quit"));
    EXPECT_TRUE(client->OnScreen("UIManager.gameTypePanel"));
}

}  // namespace
}  // namespace testkit
