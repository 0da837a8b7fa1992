// A push message shown by the desktop: the real window under a private Xvfb with a session bus
// and a notification daemon of the test's own, the game server's push channel, the player's
// answer to the game's question given with a real click, and an operator's message published.
#include <gtest/gtest.h>
#include <httplib.h>

#include <signal.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>

#include "testkit/WindowClient.h"
#include "testkit/XvfbDisplay.h"

namespace testkit {
namespace {

const std::string kOperatorKey = "window-push-operator-key-0123456789";

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> chunk{};
        while (std::fgets(chunk.data(), chunk.size(), pipe) != nullptr) out += chunk.data();
        pclose(pipe);
    }
    return out;
}

std::filesystem::path OutDir() {
    if (const char* out = std::getenv("VANDREL_SCREENS_OUT"); out && *out) return out;
    return FreshFolder("screens");
}

// A session bus for this test alone, gone with the object.
class SessionBus {
public:
    SessionBus() {
        const std::string lines = Shell("timeout 10 dbus-launch --sh-syntax");
        address_ = Value(lines, "DBUS_SESSION_BUS_ADDRESS='");
        const std::string pid = Value(lines, "DBUS_SESSION_BUS_PID=");
        pid_ = pid.empty() ? -1 : std::stoi(pid);
        if (!address_.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    }
    ~SessionBus() {
        if (pid_ > 0) kill(pid_, SIGTERM);
    }
    bool Running() const { return !address_.empty() && pid_ > 0; }

private:
    static std::string Value(const std::string& text, const std::string& prefix) {
        const auto at = text.find(prefix);
        if (at == std::string::npos) return {};
        const auto start = at + prefix.size();
        return text.substr(start, text.find_first_of("';\n", start) - start);
    }
    std::string address_;
    int pid_ = -1;
};

TEST(PushNotificationWindow, ReceivedMessageIsShownByTheDesktopsNotifications) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("VANDREL_WINDOW_SIZE", "720x1280", 1);
    XvfbDisplay display(1080, 1920);
    ASSERT_TRUE(display.Running()) << display.Error();
    SessionBus bus;
    ASSERT_TRUE(bus.Running()) << "dbus-launch did not start a session bus";
    const auto folder = FreshFolder("push-window");
    const auto out = OutDir();
    std::string dunst = Shell("command -v dunst");
    while (!dunst.empty() && dunst.back() == '\n') dunst.pop_back();
    ASSERT_FALSE(dunst.empty()) << "dunst is not installed";
    testkit::ChildProcess daemon(dunst, {}, folder / "dunst.err");

    std::ofstream(folder / "operator.key") << kOperatorKey << "\n";
    GameServerProcess server(folder / "server", {"--operator-key-file", (folder / "operator.key").string()});
    WindowClient client(folder / "client", server.Url(), folder / "vandrel.err", {"--push", "server"});
    client.Settle();
    ASSERT_EQ(SignUpToHome(client, server, "9500000001"), "");

    // The game asks once the player is signed in; the answer is a real click.
    bool asked = false;
    for (int i = 0; i < 100 && !asked; ++i) {
        client.Step(5);
        asked = client.OnScreen("QuickFirebaseMessaging.permissionPanel");
        if (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(asked) << "the notification question did not come";
    ASSERT_TRUE(client.Screenshot(out / "push_permission_en.png"));
    ASSERT_TRUE(client.Ok(
        R"({"op":"sdl_push","events":[{"type":"click","target":"QuickFirebaseMessaging.permissionAllowButton"}]})"));
    client.Step(40);
    EXPECT_FALSE(client.OnScreen("QuickFirebaseMessaging.permissionPanel"));

    httplib::Client http(server.Url());
    auto published = http.Post("/admin/api/Push/Publish", {{"X-Operator-Key", kOperatorKey}},
                               R"({"Topic":"TestTopic","Title":"Jackpot night","Body":"The 500 jackpot is waiting"})",
                               "application/json");
    ASSERT_TRUE(published);
    ASSERT_NE(published->body.find("\"Devices\":1"), std::string::npos) << published->body;

    // The daemon draws it on the screen: a picture of the whole screen shows it over the game.
    bool shown = false;
    for (int i = 0; i < 100 && !shown; ++i) {
        client.Step(5);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        shown = Shell("timeout 5 dunstctl count displayed 2>/dev/null").find('1') != std::string::npos;
    }
    ASSERT_TRUE(shown) << "the desktop showed no notification";
    const auto shot = out / "push_notification.png";
    Shell("timeout 20 import -window root " + shot.string() + " 2>/dev/null");
    ASSERT_TRUE(std::filesystem::exists(shot));
    const std::string read = Ocr(shot);
    EXPECT_NE(read.find("jackpot night"), std::string::npos) << "OCR of the screen: " << read;
}

}  // namespace
}  // namespace testkit
