// Adding cash as a person does, in the real window under a private Xvfb against the local game
// server: the add-cash button, an amount and Pay pressed with SDL events; the payment page in the
// browser helper over the panel, its code read from the server's OTP log and typed with real X
// key events; the page closed five seconds after success and the new balance on the screen.
// With VANDREL_SCREENS_OUT set, the screenshots are kept there (docs/screens/).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "testkit/WindowFixture.h"

namespace testkit {
namespace {

constexpr const char* kNumber = "9833344455";

// Runs a desktop tool on the test's display; its standard output.
std::string Tool(const std::string& command) {
    std::string out;
    // Bounded: a desktop tool that hangs must fail the test, not stall it.
    const std::string bounded = command.rfind("timeout ", 0) == 0 ? command : "timeout 60 " + command;
    FILE* pipe = popen((bounded + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return out;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) out += buffer.data();
    pclose(pipe);
    return out;
}

struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
};

// The browser helper's window, when it is mapped.
std::optional<Geometry> HelperWindow() {
    std::string id = Tool("xdotool search --onlyvisible --name '^vandrel-webview$'");
    id = id.substr(0, id.find('\n'));
    if (id.empty()) return std::nullopt;
    std::istringstream shell(Tool("xdotool getwindowgeometry --shell " + id));
    Geometry g;
    for (std::string line; std::getline(shell, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "X") g.x = value;
        if (key == "Y") g.y = value;
        if (key == "WIDTH") g.w = value;
        if (key == "HEIGHT") g.h = value;
    }
    return g;
}

class PaymentWindowE2E : public WindowFixture {
protected:
    PaymentWindowE2E() : WindowFixture("screens", true) {}

    void SetUp() override {
        WindowFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (Tool("which import").empty()) GTEST_SKIP() << "ImageMagick missing";
        server_ = std::make_unique<GameServerProcess>(FreshFolder("server"));
        client_ = std::make_unique<WindowClient>(FreshFolder("phone"), server_->Url(),
                                                 FreshFolder("phone-log") / "vandrel.err");
        client_->Settle();
    }

    bool Push(const std::string& events) { return client_->Ok("{\"op\":\"sdl_push\",\"events\":" + events + "}"); }

    // Runs frames (the web view's events arrive in them) until `done`, in wall-clock time.
    bool StepUntil(const std::function<bool()>& done, double seconds = 30) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            client_->Step(2);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    bool Logged(const std::string& text) {
        auto logs = client_->Send(R"({"op":"logs","since":0})");
        if (!logs.HasMember("lines") || !logs["lines"].IsArray()) return false;
        for (const auto& line : logs["lines"].GetArray()) {
            const std::string l = line.IsString()          ? line.GetString()
                                  : line.HasMember("text") ? line["text"].GetString()
                                                           : "";
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // Half a second of frames at a time until the whole screen reads every one of `words`, as a
    // person waits for a page to be drawn (its fade runs on the game's clock); answers the last
    // reading (lower case), whether or not they all came within the limit.
    std::string ReadWhenShown(const std::string& file, const std::vector<std::string>& words, double seconds = 60) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        std::string read;
        do {
            client_->Step(30);
            read = Ocr(Desktop(file));
            if (std::all_of(words.begin(), words.end(),
                            [&](const std::string& w) { return read.find(w) != std::string::npos; }))
                break;
        } while (std::chrono::steady_clock::now() < until);
        return read;
    }

    // The whole X screen: the game window and the browser over it.
    std::filesystem::path Desktop(const std::string& file) {
        const auto png = out / file;
        Tool("import -display " + display->Display() + " -window root " + png.string());
        return png;
    }

    std::unique_ptr<GameServerProcess> server_;
    std::unique_ptr<WindowClient> client_;
};

TEST_F(PaymentWindowE2E, APlayerAddsCashThroughThePageOverThePanelAndSeesTheNewBalance) {
    WindowClient& c = *client_;
    ASSERT_EQ(SignUpToHome(c, *server_, kNumber), "");
    ASSERT_TRUE(Push(R"([{"type":"click","target":"UIManager.realGameButton"}])"));
    c.Step(4);
    c.Settle();
    ASSERT_TRUE(Push(R"([{"type":"click","target":"UIManager.addCashButton"}])"));
    c.Step(4);
    c.Settle();
    ASSERT_TRUE(c.OnScreen("UIManager.paymentPanel"));
    ASSERT_TRUE(
        Push(R"([{"type":"click","target":"RealPaymentManager.amountInputField"},{"type":"text","text":"250"}])"));
    c.Step(4);
    ASSERT_EQ(c.TextOf("RealPaymentManager.amountInputField"), "250");
    const std::string before = c.TextOf("RealPaymentManager.cashBalanceText");
    ASSERT_TRUE(Push(R"([{"type":"click","target":"RealPaymentManager.payButton"}])"));
    c.Step(4);

    // The page comes up over the panel's page area.
    ASSERT_TRUE(StepUntil([] { return HelperWindow().has_value(); })) << "no browser window";
    ASSERT_TRUE(StepUntil([this] { return Logged("Current URL is: " + server_->Url() + "/admin/pay.aspx"); }));
    const std::vector<std::string> pageWords = {"one-time code", "account", "asha_r", "amount"};
    const std::string shown = ReadWhenShown("payment_page_in_game.png", pageWords);
    const Geometry page = *HelperWindow();
    auto area = c.Send(R"({"op":"get","target":"/Root/paymentPanel/paymentWebRect"})");
    if (!area.HasMember("rect")) area = c.Send(R"({"op":"get","target":"RealPaymentManager.refRect"})");
    ASSERT_TRUE(area.HasMember("rect")) << "no page area";
    const double scale = 720.0 / 1080.0;
    EXPECT_NEAR(page.w, area["rect"][2].GetDouble() * scale, 3);
    EXPECT_NEAR(page.h, area["rect"][3].GetDouble() * scale, 3);
    // The game window is centred on the 1080 × 1920 screen; the page sits over its area.
    EXPECT_NEAR(page.x, 180 + area["rect"][0].GetDouble() * scale, 3);
    EXPECT_NEAR(page.y, 320 + (1920 - area["rect"][1].GetDouble() - area["rect"][3].GetDouble()) * scale, 3);
    for (const std::string& words : pageWords)
        EXPECT_NE(shown.find(words), std::string::npos) << words << " in:\n" << shown;

    // The person: the pointer over the page, Return on its focused "Send code", the code typed.
    const std::string pointer =
        "xdotool mousemove " + std::to_string(page.x + page.w / 2) + " " + std::to_string(page.y + page.h - 20);
    Tool(pointer);
    const std::string signInCode = server_->LastOtpFor(kNumber);
    Tool("xdotool key Return");
    ASSERT_TRUE(StepUntil([&] { return server_->LastOtpFor(kNumber) != signInCode; })) << "no code was sent";
    // Typed only once the code's field is drawn, so that no key is lost to the page still loading.
    const std::string codePage = ReadWhenShown("payment_page_code_field.png", {"code sent"});
    ASSERT_NE(codePage.find("code sent"), std::string::npos) << codePage;
    Tool("xdotool type --delay 80 " + server_->LastOtpFor(kNumber));
    Desktop("payment_page_code.png");
    Tool("xdotool key Return");
    ASSERT_TRUE(StepUntil([this] { return Logged("Current URL is: " + server_->Url() + "/admin/PaySuccess"); }));
    Desktop("payment_page_success.png");

    // Five seconds after success the page closes, and the panel shows the credit.
    c.Send(R"({"op":"advance","seconds":4})");
    EXPECT_TRUE(HelperWindow().has_value()) << "closed too early";
    c.Send(R"({"op":"advance","seconds":1.5})");
    ASSERT_TRUE(StepUntil([] { return !HelperWindow().has_value(); }, 10)) << "the page stayed";
    c.Settle();
    const std::string after = c.TextOf("RealPaymentManager.cashBalanceText");
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("250"), std::string::npos) << after;
    Shot(c, "payment_balance.png");

    // The deposit under the transactions' Cash tab, as the player reaches it, in English and Hindi.
    for (const char* target :
         {"UIManager.paymentBackButton", "UIManager.accountsBackButton", "UIManager.homeAccountButton",
          "ProfileManager.myTransactionButton", "MyTransactionsManager.cashToggle"}) {
        ASSERT_TRUE(Push(std::string(R"([{"type":"click","target":")") + target + R"("}])")) << target;
        c.Step(4);
        c.Settle();
        c.Step(40);
    }
    EXPECT_TRUE(c.Visible("MyTransactionsManager.cashToggle"));
    EXPECT_EQ(c.TextOf("MyTransactionsManager.tempTransacElements[0]/transactionAmountText"), "250");
    EXPECT_TRUE(c.Visible("MyTransactionsManager.tempTransacElements[0]/cashTransactionSymbol"));
    EXPECT_NE(c.TextOf("MyTransactionsManager.coinBalance").find("250"), std::string::npos);
    Shot(c, "transactions_cash_en.png");
    ASSERT_TRUE(c.Ok(R"({"op":"toggle","target":"ProfileManager.hiLanguageToggle","on":true})"));
    c.Step(40);
    Shot(c, "transactions_cash_hi.png");
    ASSERT_TRUE(c.Ok(R"({"op":"toggle","target":"ProfileManager.enLanguageToggle","on":true})"));
    c.Step(4);

    // The same page in another browser engine: headless Chromium renders it readably.
    if (Tool("which chromium").empty()) GTEST_SKIP() << "chromium missing";
    auto prefs = c.Send(R"({"op":"prefs"})");
    ASSERT_TRUE(prefs.HasMember("prefs") && prefs["prefs"].HasMember("userId"));
    const auto& id = prefs["prefs"]["userId"];
    const std::string userId = id.IsString() ? id.GetString() : std::to_string(id.GetInt64());
    // The page opens only with a ticket of the player's session, asked for as the game asks.
    ASSERT_TRUE(prefs["prefs"].HasMember("token"));
    const std::string ticket = Tool("curl -s -H 'Authorization: " + std::string(prefs["prefs"]["token"].GetString()) +
                                    "' -H 'Content-Type: application/json' -d '{\"UserId\":" + userId +
                                    ",\"Amount\":500}' " + server_->Url() + "/admin/api/Payment/GetTicket");
    const auto at = ticket.find("/admin/pay.aspx?");
    ASSERT_NE(at, std::string::npos) << ticket;
    const std::string pagePath = ticket.substr(at, ticket.find('"', at) - at);
    const auto chromiumShot = out / "payment_page_chromium.png";
    std::filesystem::remove(chromiumShot);
    Tool(std::string("timeout 60 chromium --headless --disable-gpu --hide-scrollbars ") +
         (geteuid() == 0 ? "--no-sandbox " : "") + "--user-data-dir=" + FreshFolder("chromium").string() +
         " --window-size=627,1070 --screenshot=" + chromiumShot.string() + " '" + server_->Url() + pagePath + "'");
    ASSERT_TRUE(std::filesystem::exists(chromiumShot)) << "chromium made no screenshot";
    const std::string read = Ocr(chromiumShot);
    for (const char* words : {"add cash", "account", "asha_r", "500", "one-time code"})
        EXPECT_NE(read.find(words), std::string::npos) << words << " in:\n" << read;
}

TEST_F(PaymentWindowE2E, WithoutTheHelperTheGameSaysSoAndGoesOn) {
    client_.reset();
    setenv("VANDREL_WEBVIEW_HELPER", "/nonexistent/vandrel-webview", 1);
    client_ = std::make_unique<WindowClient>(FreshFolder("phone2"), server_->Url(),
                                             FreshFolder("phone2-log") / "vandrel.err");
    unsetenv("VANDREL_WEBVIEW_HELPER");
    WindowClient& d = *client_;
    d.Settle();
    ASSERT_EQ(SignUpToHome(d, *server_, kNumber), "");
    ASSERT_TRUE(d.Ok(R"({"op":"click","target":"UIManager.realGameButton"})"));
    d.Settle();
    ASSERT_TRUE(d.Ok(R"({"op":"click","target":"UIManager.addCashButton"})"));
    d.Settle();
    ASSERT_TRUE(d.Ok(R"({"op":"type","target":"RealPaymentManager.amountInputField","text":"100"})"));
    ASSERT_TRUE(d.Ok(R"({"op":"click","target":"RealPaymentManager.payButton"})"));
    d.Step(2);
    EXPECT_EQ(d.TextOf("RealPaymentManager.amountHintText"), "The payment page cannot be shown on this device.");
    EXPECT_TRUE(Logged("The payment page cannot be shown: the web view helper is missing"));
    EXPECT_FALSE(HelperWindow().has_value());
    // Still playable: the back button leaves the panel.
    ASSERT_TRUE(d.Ok(R"({"op":"click","target":"UIManager.paymentBackButton"})"));
    d.Settle();
    EXPECT_FALSE(d.OnScreen("UIManager.paymentPanel"));
}

TEST_F(PaymentWindowE2E, TheHowToVideoOpensOverTheWholeWindowAndClosingItGivesTheMusicBack) {
    WindowClient& c = *client_;
    ASSERT_EQ(SignUpToHome(c, *server_, kNumber), "");
    c.Settle();
    ASSERT_TRUE(Push(R"([{"type":"click","target":"/Root/gameTypePanel/howToVideoButton"}])"))
        << "no video button on home";
    c.Step(4);
    ASSERT_TRUE(StepUntil([] { return HelperWindow().has_value(); })) << "no player window";
    // Home plays no music yet; where it plays, the video mutes it (the in-process tests show both).
    auto music = c.Send(R"({"op":"music"})");
    if (music["playing"].GetBool()) {
        EXPECT_TRUE(music["muted"].GetBool()) << "the game music is muted under the video";
    }
    // The page, and its fall-back to the how-to, drawn.
    const std::string shown = ReadWhenShown("how_to_video_en.png", {"how to play"});
    const Geometry player = *HelperWindow();
    EXPECT_NEAR(player.w, 720, 3);
    EXPECT_NEAR(player.h, 1280, 3);
    EXPECT_NEAR(player.x, 180, 3);
    EXPECT_NE(shown.find("how to play"), std::string::npos) << shown;

    // The player's own close button (top right).
    Tool("xdotool mousemove " + std::to_string(player.x + player.w - 30) + " " + std::to_string(player.y + 30) +
         " click 1");
    ASSERT_TRUE(StepUntil([this] { return Logged("Message Received vandrel://player-closed"); }, 15));
    ASSERT_TRUE(StepUntil([] { return !HelperWindow().has_value(); }, 10)) << "the player stayed";
    music = c.Send(R"({"op":"music"})");
    EXPECT_FALSE(music["muted"].GetBool());
}

}  // namespace
}  // namespace testkit
