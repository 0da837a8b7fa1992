// The back key (Escape) in the real window, pressed as a desktop player presses it: every popup
// and panel closes first, topmost first, and the quit question comes only with nothing open.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "testkit/WindowClient.h"
#include "testkit/WindowFixture.h"

namespace testkit {
namespace {

// Plays one long path through the game in each language, against a server and a window client
// started afresh for that run. Input goes in as pushed SDL events, through Push(), and after an
// Escape the test checks both that the right panel went and that the quit question did not come
// too early. The stages build on each other: the account menu and profile left open by one stage
// are what the later Escapes close. So panels that later steps need are checked with ASSERT, which
// ends the test, and most results of an Escape with EXPECT, which lets it go on.
class BackKey : public WindowFixtureOn<::testing::TestWithParam<const char*>> {
protected:
    BackKey() : WindowFixtureOn("screens", false, "540x960") {}

    void SetUp() override {
        WindowFixtureOn::SetUp();
        // The base SetUp may skip or fail, and its return does not stop this one. Googletest then
        // leaves the test body out too, so the null client_ is not used.
        if (IsSkipped() || HasFatalFailure()) return;
        language_ = GetParam();
        server_ = std::make_unique<GameServerProcess>(FreshFolder("server"));
        // Started after the server, whose address it is given.
        client_ = std::make_unique<WindowClient>(FreshFolder("phone"), server_->Url(),
                                                 FreshFolder("phone-log") / "vandrel.err",
                                                 std::vector<std::string>{"--push", "server"});
        client_->Settle();
    }

    // Takes a JSON array of events, pasted into the command as it stands, then steps four frames
    // so that they are handled. A failed ASSERT leaves only this helper; the caller carries on.
    void Push(const std::string& events) {
        ASSERT_TRUE(client_->Ok(R"({"op":"sdl_push","events":)" + events + "}")) << events;
        client_->Step(4);
    }
    void Press(const std::string& target) {
        Push(R"([{"type":"click","target":)" + WindowClient::Quote(target) + "}]");
        client_->Settle();
    }
    void Escape() {
        Push(R"([{"type":"key","key":"escape"}])");
        client_->Settle();
    }
    void Shot(const std::string& name) {
        // The language in the name keeps the two runs from overwriting each other's pictures, as
        // in back_push_question_hi.png.
        const auto png = out / (name + "_" + language_ + ".png");
        EXPECT_TRUE(client_->Screenshot(png)) << png;
    }
    bool Quitting() { return client_->OnScreen("UIManager.quitPanel"); }

    // A std::string rather than the raw parameter, so that == compares the text and not the
    // pointers.
    std::string language_;
    std::unique_ptr<GameServerProcess> server_;
    // Declared after server_, so it is destroyed first, while the server is still there.
    std::unique_ptr<WindowClient> client_;
};

TEST_P(BackKey, EscapeClosesTheTopmostPopupBeforeAskingToQuit) {
    // Chosen before signing up, so that everything after it is in this language; the "en" run
    // keeps the one the client starts with.
    if (language_ == "hi") Press("UIManager.languageButtons[1]");
    ASSERT_EQ(SignUpToHome(*client_, *server_, "9500000042"), "");

    // The notification question comes over home once the player is in.
    bool asked = false;
    // Waits in frames and in real time, as stepping alone could use up the frames before the
    // question arrives: at most 100 rounds of 5 frames, with 100 × 50 ms = 5 s of sleep.
    for (int i = 0; i < 100 && !asked; ++i) {
        client_->Step(5);
        asked = client_->OnScreen("QuickFirebaseMessaging.permissionPanel");
        if (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(asked) << "the notification question did not come";
    Shot("back_push_question");
    Escape();
    EXPECT_FALSE(client_->OnScreen("QuickFirebaseMessaging.permissionPanel")) << "Escape answers Not now";
    EXPECT_FALSE(Quitting());

    // Into the game and its how-to-play pages.
    Press("UIManager.gamesTypeButtons[0]");
    ASSERT_TRUE(client_->OnScreen("UIManager.gameLoadPanel"));
    // A new player's welcome lies over the game: it closes first too.
    if (client_->OnScreen("UIManager.welcomeBonusPanel")) {
        Escape();
        EXPECT_FALSE(client_->OnScreen("UIManager.welcomeBonusPanel"));
        EXPECT_FALSE(Quitting());
    }
    Press("GameplayManager.howToPlayButton");
    ASSERT_TRUE(client_->OnScreen("GameplayManager.howToPlayPanel"));
    Shot("back_how_to_play");
    Escape();
    EXPECT_FALSE(client_->OnScreen("GameplayManager.howToPlayPanel"));
    EXPECT_FALSE(Quitting());

    // The account menu's logout question, then the profile's Change user name.
    Press("UIManager.userAccountButton");
    ASSERT_TRUE(client_->OnScreen("ProfileManager.accountPanel"));
    Press("ProfileManager.logoutButton");
    ASSERT_TRUE(client_->OnScreen("ProfileManager.logoutConfirmPanel"));
    Shot("back_logout_question");
    Escape();
    EXPECT_FALSE(client_->OnScreen("ProfileManager.logoutConfirmPanel"));
    EXPECT_TRUE(client_->OnScreen("ProfileManager.accountPanel")) << "only the question closed";
    EXPECT_FALSE(Quitting());

    // Pressed in the account menu, which stays open beneath the profile; the walk back below needs
    // both.
    Press("ProfileManager.profileButton");
    ASSERT_TRUE(client_->OnScreen("ProfileManager.profilePanel"));
    Press("ProfileManager.changeUserNameButton");
    ASSERT_TRUE(client_->OnScreen("ProfileManager.changeUserNamePanel"));
    Shot("back_change_user_name");
    Escape();
    EXPECT_FALSE(client_->OnScreen("ProfileManager.changeUserNamePanel"));
    EXPECT_TRUE(client_->OnScreen("ProfileManager.profilePanel"));
    EXPECT_FALSE(Quitting());

    // Each Escape then walks one panel back: profile, account menu; then the quit question.
    Escape();
    EXPECT_FALSE(client_->OnScreen("ProfileManager.profilePanel"));
    Escape();
    EXPECT_FALSE(client_->OnScreen("ProfileManager.accountPanel"));
    // The Escape that closes the last panel must not bring up the quit question as well; that
    // takes another press.
    EXPECT_FALSE(Quitting());
    Escape();
    ASSERT_TRUE(Quitting()) << "with nothing open, Escape asks before quitting";
    Shot("back_quit_question");
    Escape();
    EXPECT_FALSE(Quitting()) << "on the quit question, Escape answers No";
    // The panel being gone does not tell No from Yes, so the client's own quit flag is read too.
    EXPECT_FALSE(client_->Send(R"({"op":"screen"})")["quit"].GetBool());
}

// Names the runs by language, ending in /en and /hi instead of /0 and /1. Googletest accepts only
// letters, digits and underscores here, and each name must be unique.
INSTANTIATE_TEST_SUITE_P(Languages, BackKey, ::testing::Values("en", "hi"),
                         [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

}  // namespace
}  // namespace testkit
