// The game server gone while a player plays, and a first start that names no server, in the
// real window: each screen says why nothing came and offers Retry; nothing is left blank.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "testkit/WindowClient.h"
#include "testkit/WindowFixture.h"

namespace testkit {
namespace {

// A prefix, not a whole path: CauseShown appends the cause's number, so cause 29 is looked up as
// ".../serverTroubleCauses/serverTroubleCause29".
const char* const kCause = "/Root/serverTroublePanel/serverTroubleCard/serverTroubleCauses/serverTroubleCause";

// Each test body runs once per language code, "en" and "hi", with a client and a server of its own
// that the test starts when it needs them.
class ServerTrouble : public WindowFixtureOn<::testing::TestWithParam<const char*>> {
protected:
    ServerTrouble() : WindowFixtureOn("screens", false, "540x960", true) {}  // a size given from outside is kept

    void SetUp() override {
        WindowFixtureOn::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked about here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        language_ = GetParam();
    }

    // Starts the client as a new phone: launches_ numbers its folders, so the first launch uses
    // phone-0 and phone-log-0 and a second would get phone-1, with nothing carried over.
    void Launch(const std::string& server) {
        // The old client is destroyed first; assigning alone would build the new one while the old
        // one was still alive.
        client_.reset();
        client_ = std::make_unique<WindowClient>(FreshFolder("phone-" + std::to_string(launches_)), server,
                                                 FreshFolder("phone-log-" + std::to_string(launches_)) / "vandrel.err");
        ++launches_;
        client_->Settle();
    }
    // Clicks through SDL's event queue, then steps and settles the client so that callers can
    // check the result straight away. A failed assertion here ends only Press, and the calling
    // test runs on.
    void Press(const std::string& target) {
        const std::string click =
            R"({"op":"sdl_push","events":[{"type":"click","target":)" + WindowClient::Quote(target) + "}]}";
        ASSERT_TRUE(client_->Ok(click)) << target;
        client_->Step(4);
        client_->Settle();
    }
    // The language in the file name keeps the two runs apart, as in server_setup_en.png and
    // server_setup_hi.png.
    void Shot(const std::string& name) {
        const auto png = out / (name + "_" + language_ + ".png");
        EXPECT_TRUE(client_->Screenshot(png)) << png;
    }
    bool CauseShown(int cause) { return client_->Visible(kCause + std::to_string(cause)); }

    std::string language_;
    int launches_ = 0;
    // Declared before client_, so it is destroyed after it: the client goes while its server still
    // exists.
    std::unique_ptr<GameServerProcess> server_;
    std::unique_ptr<WindowClient> client_;
};

TEST_P(ServerTrouble, TheServerGoneMidPlayIsNamedAndRetriedWhenItIsBack) {
    server_ = std::make_unique<GameServerProcess>(FreshFolder("server"));
    Launch(server_->Url());
    if (language_ == "hi") Press("UIManager.languageButtons[1]");
    ASSERT_EQ(SignUpToHome(*client_, *server_, "9500000071"), "");
    if (client_->OnScreen("QuickFirebaseMessaging.permissionPanel"))
        Press("QuickFirebaseMessaging.permissionLaterButton");
    Press("UIManager.gamesTypeButtons[0]");
    ASSERT_TRUE(client_->OnScreen("UIManager.gameLoadPanel"));
    if (client_->OnScreen("UIManager.welcomeBonusPanel")) Press("UIManager.welcomeBonusClaimButton");
    // Read while the server is up, to compare with the header after the reload. Coins must not be
    // empty, or two blank texts would count as a match.
    const std::string name = client_->TextOf("/Root/gameTypePanel/homeHeader/homePlayerNameText");
    const std::string coins = client_->TextOf("/Root/gameTypePanel/homeHeader/homeCoinsAmountText");
    ASSERT_FALSE(coins.empty());

    // The server stops; the player goes home (a reload of the whole screen).
    server_->Kill();
    Press("GameplayManager.gameHomeButton");
    ASSERT_TRUE(client_->Visible("UIManager.serverTroublePanel"));
    EXPECT_TRUE(CauseShown(29)) << "connection refused: the server is down";
    EXPECT_TRUE(client_->Visible("UIManager.serverTroubleRetryButton"));
    EXPECT_EQ(client_->TextOf("/Root/gameTypePanel/homeHeader/homePlayerNameText"), name);
    EXPECT_EQ(client_->TextOf("/Root/gameTypePanel/homeHeader/homeCoinsAmountText"), coins);
    Shot("server_down_home");

    // Closed, the number-draw button says the same rather than nothing.
    Press("UIManager.serverTroubleCloseButton");
    EXPECT_FALSE(client_->Visible("UIManager.serverTroublePanel"));
    Press("UIManager.gamesTypeButtons[0]");
    ASSERT_TRUE(client_->Visible("UIManager.serverTroublePanel"));
    EXPECT_TRUE(CauseShown(29));
    // The press must stop at the trouble panel and not open the game without a server.
    EXPECT_FALSE(client_->OnScreen("UIManager.gameLoadPanel"));

    // Back on the same address: Retry opens the game.
    server_->Restart();
    Press("UIManager.serverTroubleRetryButton");
    EXPECT_FALSE(client_->Visible("UIManager.serverTroublePanel"));
    // The game button is not pressed again: Retry itself has to carry out the press that failed.
    EXPECT_TRUE(client_->OnScreen("UIManager.gameLoadPanel"));
}

TEST_P(ServerTrouble, AFirstStartWithTheStandInServerAsksForTheRealOne) {
    // An empty address stands for a start that names no server, which has to open the setup panel.
    Launch("");
    ASSERT_TRUE(client_->Visible("UIManager.serverSetupPanel"));
    if (language_ == "hi") Press("UIManager.serverSetupHiButton");
    Shot("server_setup");
    // A plain-http address elsewhere is refused, saying why in the player's language.
    ASSERT_TRUE(
        client_->Ok(R"({"op":"type","target":"UIManager.serverAddressField","text":"http://game.operator.in"})"));
    Press("UIManager.serverSetupSaveButton");
    const std::string why = client_->TextOf("UIManager.serverSetupProblem");
    EXPECT_NE(why.find(language_ == "en" ? "must begin with https://" : "https:// से शुरू"), std::string::npos) << why;
    Shot("server_setup_refused");
    server_ = std::make_unique<GameServerProcess>(FreshFolder("server"));
    ASSERT_TRUE(client_->Ok(R"({"op":"type","target":"UIManager.serverAddressField","text":)" +
                            WindowClient::Quote(server_->Url()) + "}"));
    Press("UIManager.serverSetupSaveButton");
    EXPECT_FALSE(client_->Visible("UIManager.serverSetupPanel"));
    EXPECT_TRUE(client_->OnScreen("UIManager.userPanel")) << "on to sign-in, against the named server";
}

// The language becomes the test's suffix, "/en" or "/hi", where the default would be the index,
// "/0" or "/1".
INSTANTIATE_TEST_SUITE_P(Languages, ServerTrouble, ::testing::Values("en", "hi"),
                         [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

}  // namespace
}  // namespace testkit
