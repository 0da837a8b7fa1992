// The operator's console in headless Chromium through the DevTools protocol: a wrong key is
// refused, the operator signs in, finds the player this test made, and publishes a message that
// the player's device receives on its push stream; the session cookie stays out of scripts' reach.
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "frontend/tests/web/Chromium.h"
#include "testkit/GameServerProcess.h"
#include "testkit/TestFolders.h"

namespace e2e {
namespace {

using testkit::FreshFolder;
using testkit::GameServerProcess;

constexpr const char* kKey = "operator-key-of-the-console-test";

// An unset and an empty variable are treated alike: both fall through to a fresh folder. The null
// test comes first so that *out is read only when there is a string.
std::filesystem::path OutDir() {
    if (const char* out = std::getenv("VANDREL_SCREENS_OUT"); out && *out) return out;
    return FreshFolder("screens");
}

// A body that does not parse leaves the document null and throws nothing. Callers therefore check
// IsObject() before HasMember(), which RapidJSON allows on objects only.
rapidjson::Document Json(const std::string& body) {
    rapidjson::Document doc;
    doc.Parse(body.c_str());
    return doc;
}

class ConsoleBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        const auto folder = FreshFolder("console");
        // The stream is a temporary, so the key file is flushed and closed at the end of this
        // statement, before the server process that reads it is started.
        std::ofstream(folder / "operator.key") << kKey << "\n";
        server = std::make_unique<GameServerProcess>(
            folder / "server", std::vector<std::string>{"--operator-key-file", (folder / "operator.key").string()});
        webtest::Phone desk;  // the operator's screen, not a phone
        desk.width = 1100;
        desk.height = 900;
        desk.pixelRatio = 1;
        browser = std::make_unique<webtest::Chromium>(FreshFolder("chromium"), desk);
    }

    // Types into a field as a person does (focus, then text through the input pipeline), then
    // presses the button.
    void Fill(const std::string& field, const std::string& text) {
        // focus() yields undefined, so the trailing true gives the script a value to hand back. A
        // failed ASSERT returns from this helper only; the test goes on with its next line.
        ASSERT_TRUE(browser->Evaluate("document.querySelector('" + field + "').focus(); true"));
        // The text goes to whichever element has the focus, so the focus has to be set first.
        // Quote() turns the text into a JSON string, as the parameters are assembled by hand.
        browser->Command("Input.insertText", "{\"text\":" + webtest::Chromium::Quote(text) + "}");
    }
    void Press(const std::string& button) {
        ASSERT_TRUE(browser->Evaluate("document.querySelector('" + button + "').click(); true"));
    }
    // A missing element reads as an empty string, just like one without text. Callers wait for the
    // element first when the difference matters.
    std::string Text(const std::string& selector) {
        return browser->Evaluate("(document.querySelector('" + selector + "') || {textContent: ''}).textContent")
            .value_or("");
    }

    // Members are destroyed in reverse order, so the browser goes before the server whose pages it
    // has open.
    std::unique_ptr<GameServerProcess> server;
    std::unique_ptr<webtest::Chromium> browser;
};

TEST_F(ConsoleBrowser, TheOperatorSignsInFindsAPlayerAndPublishesToTheirDevice) {
    // The player: signed up, with a device on the topic and its stream open.
    httplib::Client http(server->Url());
    ASSERT_TRUE(http.Post("/admin/api/user/Signup",
                          "MobileNo=9700000001&DeviceType=ANDROID&DeviceToken=t&IsPlayStore=false",
                          "application/x-www-form-urlencoded"));
    // The one-time code is read from the server process, so the sign-up above must have been
    // answered before this request is built.
    auto verified = http.Post("/admin/api/user/OTP", "MobileNo=9700000001&Otp=" + server->LastOtpFor("9700000001"),
                              "application/x-www-form-urlencoded");
    ASSERT_TRUE(verified);
    auto account = Json(verified->body);
    ASSERT_TRUE(account.IsObject() && account.HasMember("Result")) << verified->body;
    const std::string token = account["Result"]["Token"].GetString();
    auto registered = http.Post("/admin/api/Push/Register", {{"Authorization", token}}, "{}", "application/json");
    ASSERT_TRUE(registered);
    auto device = Json(registered->body);
    ASSERT_TRUE(device.IsObject() && device.HasMember("Result")) << registered->body;
    const std::string deviceToken = device["Result"]["DeviceToken"].GetString();
    const std::string streamUrl = device["Result"]["StreamUrl"].GetString();
    ASSERT_TRUE(http.Post("/admin/api/Push/Subscribe", {{"X-Device-Token", deviceToken}}, R"({"Topic":"Tonight"})",
                          "application/json"));
    // The stream thread captures both flags by reference and each is shared between two threads,
    // hence the atomics. The join near the end comes before they go out of scope.
    std::atomic<bool> received{false};
    std::atomic<bool> stop{false};
    std::thread stream([&] {
        // The search for the slash starts after the 7 characters of the scheme, so its own slashes
        // are passed over: host:80/a/b splits into host:80 and /a/b.
        const std::string base = streamUrl.substr(0, streamUrl.find('/', std::string("http://").size()));
        const std::string path = streamUrl.substr(base.size());
        httplib::Client streams(base);
        // A read that brings no bytes for 30 seconds ends the request, and with it the thread.
        streams.set_read_timeout(30, 0);
        // Returning false makes the client drop the connection, which is how this otherwise
        // open-ended request finishes. The flags are looked at only when a chunk arrives.
        streams.Get(path, {{"Authorization", "Bearer " + deviceToken}}, [&](const char* data, std::size_t size) {
            if (std::string(data, size).find("Double coins until midnight") != std::string::npos) received = true;
            return !received && !stop;
        });
    });

    const auto out = OutDir();
    browser->Navigate(server->Url() + "/admin/console/?lang=en");
    ASSERT_TRUE(browser->WaitFor("!!document.querySelector('#key')", 20));
    Fill("#key", "not-the-operator-key-at-all");
    Press("#signin");
    ASSERT_TRUE(browser->WaitFor("!!document.querySelector('#problem')", 20));
    EXPECT_EQ(Text("#problem"), "Wrong key.");
    browser->Screenshot(out / "console_signin_en.png");

    Fill("#key", kKey);
    Press("#signin");
    ASSERT_TRUE(browser->WaitFor("!!document.querySelector('#seen')", 20)) << "signed in: today's draw";
    // A script that fails gives "?", so it cannot pass for the empty string expected here. Scripts
    // do not see HttpOnly cookies in document.cookie.
    EXPECT_EQ(browser->Evaluate("document.cookie").value_or("?"), "") << "the session is HttpOnly";
    EXPECT_EQ(Text("#health"), "Serving");
    browser->Screenshot(out / "console_home_en.png");

    Fill("#q", "9700000001");
    Press("#find");
    ASSERT_TRUE(browser->WaitFor("!!document.querySelector('#player')", 20));
    EXPECT_NE(Text("#player").find("9700000001"), std::string::npos);
    EXPECT_EQ(browser->Evaluate("document.querySelectorAll('#devices tr').length").value_or(""), "2")
        << "a heading row and the player's device";
    browser->Screenshot(out / "console_player_en.png");

    // The page is loaded afresh and no key is typed, so the session from the sign-in above has to
    // carry over.
    browser->Navigate(server->Url() + "/admin/console/?lang=en");
    ASSERT_TRUE(browser->WaitFor("!!document.querySelector('#topic')", 20));
    Fill("#topic", "Tonight");
    Fill("#title", "Jackpot night");
    Fill("#body", "Double coins until midnight");
    Press("#publish");
    ASSERT_TRUE(browser->WaitFor("!!document.querySelector('#sent')", 20));
    EXPECT_NE(Text("#sent").find("1"), std::string::npos) << Text("#sent");
    // Waits at most 100 times 100 ms, 10 seconds, and leaves as soon as the flag is set.
    // Publishing and delivery run on different connections, so the message may arrive after the
    // page's confirmation.
    for (int i = 0; i < 100 && !received; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(received) << "the player's device received the message";
    // After a received message the thread is already ending. Otherwise this flag ends it at the
    // next chunk, or the read timeout does, so that join() returns.
    stop = true;
    stream.join();

    browser->Navigate(server->Url() + "/admin/console/?lang=hi");
    ASSERT_TRUE(browser->WaitFor("!!document.querySelector('#seen')", 20));
    EXPECT_EQ(Text("#health"), "चालू है");
    browser->Screenshot(out / "console_home_hi.png");
}

}  // namespace
}  // namespace e2e
