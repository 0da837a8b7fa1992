// The Settings panel's Notifications switch in the real window, against the desktop's push
// channel: it shows the answer given to the notification question, and turned on asks again.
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

// Follows one player per language through the notification question and the Settings switch that
// mirrors its answer. The fixture starts a server and a client with server push, and the test
// drives the client with SDL clicks, stepping frames after each. The order matters: the question
// is first put off, so the switch starts at Off, and turning it on must bring the same question
// back before Allow can make it read On.
class NotificationSwitch : public WindowFixtureOn<::testing::TestWithParam<const char*>> {
protected:
    NotificationSwitch() : WindowFixtureOn("screens", false, "540x960") {}

    void SetUp() override {
        WindowFixtureOn::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it is
        // checked here before a server and client are started.
        if (IsSkipped() || HasFatalFailure()) return;
        language_ = GetParam();
        server_ = std::make_unique<GameServerProcess>(FreshFolder("server"));
        client_ = std::make_unique<WindowClient>(FreshFolder("phone"), server_->Url(),
                                                 FreshFolder("phone-log") / "vandrel.err",
                                                 std::vector<std::string>{"--push", "server"});
        client_->Settle();
    }

    void Press(const std::string& target) {
        // The click goes in as an SDL event; the four frames after it let the window read it and
        // act before things settle.
        const std::string click =
            R"({"op":"sdl_push","events":[{"type":"click","target":)" + WindowClient::Quote(target) + "}]}";
        ASSERT_TRUE(client_->Ok(click)) << target;
        client_->Step(4);
        client_->Settle();
    }
    bool WaitForQuestion() {
        // Up to 100 rounds of five frames and a 50 ms sleep: the game's clock moves on, and at
        // least five seconds of real time pass before giving up.
        for (int i = 0; i < 100; ++i) {
            client_->Step(5);
            if (client_->OnScreen("QuickFirebaseMessaging.permissionPanel")) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void Shot(const std::string& name) {
        const auto png = out / (name + "_" + language_ + ".png");
        EXPECT_TRUE(client_->Screenshot(png)) << png;
    }
    bool SwitchOn() {
        const bool on = client_->Visible("ProfileManager.onNotificationsText");
        // The On and Off words must never show together or both be missing. A breach is recorded,
        // but the reading is still returned.
        EXPECT_NE(on, client_->Visible("ProfileManager.offNotificationsText")) << "one word at a time";
        return on;
    }

    std::string language_;
    // Declared before the client, so the client is destroyed first, while its server still runs.
    std::unique_ptr<GameServerProcess> server_;
    std::unique_ptr<WindowClient> client_;
};

TEST_P(NotificationSwitch, ShowsTheAnswerGivenAndTurnedOnAsksAgain) {
    if (language_ == "hi") Press("UIManager.languageButtons[1]");
    ASSERT_EQ(SignUpToHome(*client_, *server_, "9500000057"), "");
    ASSERT_TRUE(WaitForQuestion()) << "the notification question did not come";
    Press("QuickFirebaseMessaging.permissionLaterButton");

    Press("UIManager.gamesTypeButtons[0]");
    if (client_->OnScreen("UIManager.welcomeBonusPanel")) Press("UIManager.welcomeBonusClaimButton");
    Press("UIManager.userAccountButton");
    Press("ProfileManager.settingsButton");
    ASSERT_TRUE(client_->OnScreen("ProfileManager.settingsPanel"));
    EXPECT_FALSE(SwitchOn()) << "\"Not now\" reads Off";
    Shot("settings_notifications_off");

    Press("ProfileManager.notificationsButton");
    ASSERT_TRUE(WaitForQuestion()) << "turned on, the switch asks the desktop again";
    Shot("settings_notifications_asked");
    Press("QuickFirebaseMessaging.permissionAllowButton");
    EXPECT_FALSE(client_->OnScreen("QuickFirebaseMessaging.permissionPanel"));
    EXPECT_TRUE(SwitchOn()) << "\"Allow\" reads On";
    Shot("settings_notifications_on");

    // Off again asks nothing and stays off.
    Press("ProfileManager.notificationsButton");
    // Thirty more frames give an unwanted question time to appear before its absence is checked.
    client_->Step(30);
    EXPECT_FALSE(client_->OnScreen("QuickFirebaseMessaging.permissionPanel"));
    EXPECT_FALSE(SwitchOn());
}

INSTANTIATE_TEST_SUITE_P(Languages, NotificationSwitch, ::testing::Values("en", "hi"),
                         [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

}  // namespace
}  // namespace testkit
