// The browser build (build-web/play, `make web`) in headless Chromium at a phone's size, served by
// vandrel-server at /play/ and played through the page's window.vandrelDriver: a new player signs
// up with the OTP from the server's log, plays a Seen number draw with its quiz and a duel to
// their results, the ledger read over HTTP; a real touch acts; a reload keeps the sign-in.
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontend/tests/web/Chromium.h"
#include "testkit/DriverClient.h"
#include "testkit/QuizKey.h"

namespace testkit {
namespace {

const char* const kSeenNumbers = "8,15,22,50,61,9";
const char* const kWinningDraw = "3,8,15,22,40,7";  // three black matches: 350 at 100

std::filesystem::path WebDir() {
    const char* dir = std::getenv("VANDREL_WEB_DIR");
    return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::path();
}

class WebPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::is_regular_file(WebDir() / "vandrel-web.wasm"))
            << "no browser build in " << WebDir() << ": run `make web`";
        std::vector<std::string> args{"--web",          WebDir().string(), "--joining-bonus",  "5000",
                                      "--seen-numbers", kSeenNumbers,      "--player-numbers", kWinningDraw};
        for (auto& arg : ExtraServerArgs()) args.push_back(arg);
        server = std::make_unique<GameServerProcess>(FreshFolder("server"), args);
        browser = std::make_unique<webtest::Chromium>(FreshFolder("chromium"), webtest::Phone{});
        BeforeOpen();
        Open();
    }
    virtual std::vector<std::string> ExtraServerArgs() { return {}; }
    virtual std::string ExtraQuery() { return ""; }
    virtual void BeforeOpen() {}

    void TearDown() override {
        if (HasFailure() && browser) {
            for (const auto& line : browser->Console()) std::cerr << "page: " << line << "\n";
        }
    }

    // The page with its driver; the client answers through it.
    void Open(bool reload = false) {
        if (reload)
            browser->Reload();
        else
            browser->Navigate(server->Url() + "/play/?driver=1&seed=7" + ExtraQuery());
        ASSERT_TRUE(browser->WaitFor("document.documentElement.getAttribute('data-driver') === 'ready'", 90))
            << "the page's driver did not come: "
            << browser->Evaluate("document.getElementById('note').textContent").value_or("");
        webtest::Chromium* b = browser.get();
        client = std::make_unique<DriverClient>([b](const std::string& line) {
            return b->Evaluate("vandrelDriver(" + webtest::Chromium::Quote(line) + ")");
        });
        client->Settle();
    }

    void Click(const std::string& target) {
        ASSERT_TRUE(client->Click(target).Ok()) << target << ": " << client->LastError();
        client->Step(2);
    }

    void Shot(const std::string& name) {
        client->Step(1);
        const std::filesystem::path dir = FreshFolder("screens");
        browser->Screenshot(dir / name);
        if (const char* keep = std::getenv("VANDREL_SCREENS_DIR"); keep != nullptr)
            std::filesystem::copy_file(dir / name, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }

    // [x, y, w, h] of a target in CSS pixels of the page.
    std::vector<double> PageRect(const std::string& target) {
        Answer a = client->Get(target);
        std::vector<double> r;
        if (a.doc.HasMember("pageRect") && a.doc["pageRect"].IsArray())
            for (const auto& v : a.doc["pageRect"].GetArray()) r.push_back(v.GetDouble());
        return r;
    }

    // The right option of the shown question, from the server's own question bank.
    int RightOption(int question) {
        const std::string page = "QuizManager.quizQuestionsPanel[" + std::to_string(question) + "]";
        const std::string shown = client->TextOf(page + "/Question" + std::to_string(question));
        Answer table = client->Record("QuizDetails.questionsDict");
        if (!table.doc.HasMember("value") || !table.doc["value"].IsObject()) return 0;
        for (auto it = table.doc["value"].MemberBegin(); it != table.doc["value"].MemberEnd(); ++it) {
            const auto& row = it->value;
            if (row.IsObject() && row.HasMember("QuestionName") && row["QuestionName"].IsString() &&
                shown == row["QuestionName"].GetString() && row.HasMember("QuestionId") && row["QuestionId"].IsString())
                return std::max(0, testkit::RightOption(row["QuestionId"].GetString()));
        }
        return 0;
    }

    void ClaimWelcomeBonus() {
        if (!client->OnScreen("UIManager.welcomeBonusPanel")) return;
        Click("UIManager.welcomeBonusClaimButton");
        client->Settle();
    }

    // The server's ledger over HTTP with the page's own token: the amount of the newest row of
    // `description`, or -1.
    int Ledger(const std::string& description, int gameType = 0) {
        auto prefs = client->Prefs();
        httplib::Client http(server->Url());
        const std::string body = R"({"UserId":)" + prefs["userId"] + R"(,"GameType":)" + std::to_string(gameType) + "}";
        auto reply = http.Post("/admin/api/Transaction/GetMyCoins", httplib::Headers{{"Authorization", prefs["token"]}},
                               body, "application/json");
        if (!reply || reply->status != 200) {
            ADD_FAILURE() << "the server's ledger could not be read";
            return -1;
        }
        rapidjson::Document doc;
        doc.Parse(reply->body.c_str());
        if (!doc.IsObject() || !doc.HasMember("Result") || !doc["Result"].HasMember("CoinList")) {
            ADD_FAILURE() << "not a ledger: " << reply->body;
            return -1;
        }
        for (const auto& row : doc["Result"]["CoinList"].GetArray())
            if (row["Description"].IsString() && description == row["Description"].GetString() && row["Amount"].IsInt())
                return row["Amount"].GetInt();
        return -1;
    }

    std::unique_ptr<GameServerProcess> server;
    std::unique_ptr<webtest::Chromium> browser;
    std::unique_ptr<DriverClient> client;
};

TEST_F(WebPlay, SignUpNumberDrawDuelAndReloadOnAPhone) {
    client->DismissOffer();
    ASSERT_TRUE(client->OnScreen("UIManager.signInPanel") || client->Visible("UIManager.signUpToggle"));
    EXPECT_EQ(browser->Evaluate("[innerWidth, innerHeight, devicePixelRatio].join('x')"), "390x844x3");
    EXPECT_EQ(browser->Evaluate("[canvas.width, canvas.height].join('x')"), "1170x2532") << "sharp at the pixel ratio";
    Shot("web_signin_en.png");

    // A real touch on the Sign up tab, where the driver says it is on the page.
    const auto tab = PageRect("UIManager.signUpToggle");
    ASSERT_EQ(tab.size(), 4u);
    EXPECT_EQ(client->Get("UIManager.signUpToggle").Flag("isOn"), false);
    browser->Tap(tab[0] + tab[2] / 2, tab[1] + tab[3] / 2);
    client->Step(3);
    EXPECT_EQ(client->Get("UIManager.signUpToggle").Flag("isOn"), true) << "the touch reached the tab";

    ASSERT_EQ(client->SignUpToHome(*server, {"9123456782", "web_asha", "Asha Devi", 3}), "");
    ClaimWelcomeBonus();
    client->DismissOffer();
    ASSERT_TRUE(client->OnScreen("UIManager.gameTypePanel"));
    Shot("web_home_en.png");
    // Hindi and back: the switch rebuilds the screen, and the day's bonus greets it again.
    for (const auto& [button, shot] : {std::pair{"1", "web_home_hi.png"}, std::pair{"0", ""}}) {
        ASSERT_TRUE(client->Click(std::string("UIManager.homeLanguageButtons[") + button + "]").Ok())
            << client->LastError();
        client->Settle();
        ClaimWelcomeBonus();
        client->DismissOffer();
        ASSERT_TRUE(client->OnScreen("UIManager.gameTypePanel"));
        if (*shot) Shot(shot);
    }

    // A Seen number draw at 100: the quiz answered right, five black and one red by single clicks.
    Click("UIManager.gamesTypeButtons[0]");
    client->Settle();
    ClaimWelcomeBonus();
    ASSERT_TRUE(client->OnScreen("UIManager.gameLoadPanel")) << client->ShownError();
    Click("GameplayManager.mainPlayButton");
    client->Advance(0.5);
    Click("GameplaySetingManager.priceButtons[0]");
    client->Advance(0.5);
    Click("GameplaySetingManager.typeButtons[0]");
    client->Advance(0.5);
    Click("GameplaySetingManager.turnButtons[1]");
    Click("GameplaySetingManager.enterQuizButton");
    client->Settle();
    ASSERT_TRUE(client->OnScreen("GameplayManager.quizGameplayPanel")) << client->ShownError();
    for (int q = 0; q < 3; ++q) {
        const std::string page = "QuizManager.quizQuestionsPanel[" + std::to_string(q) + "]";
        for (int wait = 0; wait < 60 && !client->OnScreen(page); ++wait) client->Advance(0.25);
        ASSERT_TRUE(client->OnScreen(page)) << "question " << q;
        const int right = RightOption(q);
        if (q == 0) Shot("web_numberdraw_quiz_en.png");
        Click(page + "/Option" + std::to_string(q) + std::to_string(right));
        client->Advance(1.5);
    }
    client->Settle();
    ASSERT_FALSE(client->OnScreen("GameplayManager.quizGameplayPanel")) << "the quiz is passed";
    for (int press = 0; press < 5; ++press) Click("GameplayManager.singleClickBlackButton");
    Click("GameplayManager.singleClickRedButton");
    client->Settle();
    client->Advance(1);
    Shot("web_numberdraw_reveal_en.png");
    for (int wait = 0; wait < 80 && !client->OnScreen("GameplayManager.endGamePanel"); ++wait) client->Advance(0.25);
    client->Settle();
    ASSERT_TRUE(client->OnScreen("GameplayManager.endGamePanel"));
    client->Advance(2);
    client->Settle();
    Shot("web_numberdraw_end_en.png");
    EXPECT_TRUE(client->Visible("GameplayManager.winResultPanel"));
    EXPECT_EQ(Ledger("Seen Game Played"), 100);
    EXPECT_EQ(Ledger("Seen Game Won"), 350);
    EXPECT_EQ(client->TextOf("GameplayManager.wonCoinsAmount"), "350") << "what the server credited";
    Click("GameplayManager.winReplayButton");
    client->Settle();

    // Back home, then an AasPaas duel at 100 through its three sets to the result.
    Click("GameplayManager.gameHomeButton");
    client->Settle();
    ClaimWelcomeBonus();
    client->DismissOffer();
    ASSERT_TRUE(client->OnScreen("UIManager.gameTypePanel")) << "home after the number draw";
    Click("UIManager.gamesTypeButtons[1]");
    client->Settle();
    ClaimWelcomeBonus();
    ASSERT_TRUE(client->OnScreen("AasPaasGameplayManager.aasPaasGameplayPanel"));
    Click("AasPaasGameplayManager.playButton");
    client->Settle();
    ASSERT_TRUE(client->OnScreen("AasPaasGameplaySettingsManager.gameSettingsPanel")) << client->ShownError();
    Click("AasPaasGameplaySettingsManager.priceButtons[0]");
    Click("AasPaasGameplaySettingsManager.continueButton");
    client->Settle();
    client->Advance(6);
    {
        // A finger's flick on the strip: it carries on and rests on whole numbers.
        const auto strip = PageRect("AasPaasGameplayManager.numberStrip");
        ASSERT_EQ(strip.size(), 4u);
        const double y = strip[1] + strip[3] / 2;
        browser->Swipe(strip[0] + strip[2] * 0.8, y, strip[0] + strip[2] * 0.4, y, 3);
        client->Step(2);
        const auto stripX = [this] {
            const auto a = client->Get("AasPaasGameplayManager.numberStrip");
            return a.doc.HasMember("scroll") ? a.doc["scroll"][0].GetDouble() : -1.0;
        };
        const double lifted = stripX();
        client->Advance(3);
        const double rested = stripX();
        const double offset = rested * 8 * 125 / 0.13;  // content units from the strip's left end
        EXPECT_GT(lifted, 0) << "the strip followed the finger";
        EXPECT_GT(rested, lifted) << "and carried on";
        EXPECT_NEAR(std::remainder(offset, 125.0), 0, 0.5) << "resting on a number";
        Shot("web_duel_strip_en.png");
        client->Scroll("AasPaasGameplayManager.numberStrip", 0, 1);
    }
    for (int set = 0; set < 3; ++set) {
        Click("AasPaasGameplayManager.userNumbersToggle[" + std::to_string(4 + set) + "]");
        Click("AasPaasGameplayManager.goButton");
        client->Settle(10, 2);
        if (set == 0) {
            client->Advance(2);
            Shot("web_duel_en.png");
            client->Advance(11);
        } else {
            client->Advance(13);
        }
        EXPECT_EQ(client->TextOf("AasPaasGameplayManager.player1NumberText"), std::to_string(5 + set));
        if (set < 2) Click("AasPaasGameplayManager.nextButton");
    }
    Click("AasPaasGameplayManager.resultButton");
    client->Advance(4);
    ASSERT_TRUE(client->OnScreen("AasPaasGameplayManager.endGamePanel"));
    Shot("web_duel_result_en.png");
    EXPECT_EQ(Ledger("AasPaas Game Played"), 100);
    const bool won = client->Visible("AasPaasGameplayManager.aasPaasWinResultPanel");
    EXPECT_EQ(Ledger("AasPaas Game Won") > 0, won) << "a credit exactly when the page shows a win";

    // A reload keeps the sign-in: the stores came back from IndexedDB.
    const std::string token = client->Prefs()["token"];
    ASSERT_FALSE(token.empty());
    ASSERT_NO_FATAL_FAILURE(Open(true));
    client->Advance(4);
    client->Settle();
    client->DismissOffer();
    EXPECT_EQ(client->Prefs()["token"], token);
    EXPECT_FALSE(client->Visible("UIManager.signUpToggle") && client->OnScreen("UIManager.signInPanel"));
    EXPECT_TRUE(client->OnScreen("UIManager.gameTypePanel")) << "home again after the reload";
}

// Adding cash in the browser version: the client asks the server for its session's payment
// ticket and opens the page address it comes with. Under the driver the client's web views are
// stand-ins, so the test puts that address in a frame as the page's platform does (same sandbox,
// over the panel's page area) and walks it with real touches; then it tells the stand-in where the
// frame went, and the client closes the view five seconds after success.
TEST_F(WebPlay, CashAddedThroughThePaymentPageInAFrameOnAPhone) {
    client->DismissOffer();
    const std::string number = "9123456783";
    ASSERT_EQ(client->SignUpToHome(*server, {number, "web_pay", "Asha Pay", 3}), "");
    ClaimWelcomeBonus();
    client->DismissOffer();
    Click("UIManager.realGameButton");
    client->Settle();
    Click("UIManager.addCashButton");
    client->Settle();
    ASSERT_TRUE(client->OnScreen("UIManager.paymentPanel"));
    ASSERT_TRUE(client->Type("RealPaymentManager.amountInputField", "300").Ok()) << client->LastError();
    Click("RealPaymentManager.payButton");
    client->Settle();

    Answer views = client->Send(R"({"op":"webview"})");
    ASSERT_EQ(views.doc["views"].Size(), 1u) << views.raw;
    const std::string url = views.doc["views"][0]["url"].GetString();
    const std::string expected =
        server->Url() + "/admin/pay.aspx?id=" + client->Prefs()["userId"] + "&amount=300&ticket=";
    ASSERT_EQ(url.substr(0, expected.size()), expected) << url;
    const auto area = PageRect("RealPaymentManager.refRect");
    ASSERT_EQ(area.size(), 4u);
    ASSERT_EQ(browser->Evaluate("(() => { const f = document.createElement('iframe'); f.id = 'pay';"
                                "f.setAttribute('sandbox', 'allow-scripts allow-forms allow-popups allow-same-origin');"
                                "f.style.cssText = 'position:fixed;border:0;z-index:5;left:" +
                                std::to_string(area[0]) + "px;top:" + std::to_string(area[1]) +
                                "px;width:" + std::to_string(area[2]) + "px;height:" + std::to_string(area[3]) +
                                "px'; f.src = " + webtest::Chromium::Quote(url) +
                                "; document.body.appendChild(f); return 'ok'; })()"),
              "ok");
    const std::string page = "document.getElementById('pay').contentDocument";
    ASSERT_TRUE(browser->WaitFor(page + " && " + page + ".getElementById('send') !== null", 30))
        << "the page did not load in its frame: "
        << browser->Evaluate(page + " ? " + page + ".body.innerText : '(no document)'").value_or("");
    EXPECT_NE(browser->Evaluate(page + ".getElementById('account').textContent").value_or(""), "");
    // Where an element of the page is on the phone's screen, in CSS pixels.
    auto tap = [&](const std::string& id) {
        const std::string at =
            browser
                ->Evaluate("(() => { const f = document.getElementById('pay').getBoundingClientRect(); const r = " +
                           page + ".getElementById('" + id +
                           "').getBoundingClientRect(); return (f.left + r.left + r.width / 2) + ',' + (f.top + "
                           "r.top + r.height / 2); })()")
                .value_or("");
        const auto comma = at.find(',');
        ASSERT_NE(comma, std::string::npos) << id << ": " << at;
        browser->Tap(std::stod(at.substr(0, comma)), std::stod(at.substr(comma + 1)));
    };
    Shot("web_payment_page_en.png");
    const std::string signInCode = server->LastOtpFor(number);
    tap("send");
    ASSERT_TRUE(browser->WaitFor(page + " && " + page + ".getElementById('otp') !== null", 30)) << "no code form";
    const std::string code = server->LastOtpFor(number);
    ASSERT_NE(code, signInCode) << "no payment code was sent";
    EXPECT_EQ(code.size(), 8u);
    tap("otp");
    browser->Command("Input.insertText", "{\"text\":\"" + code + "\"}");
    EXPECT_EQ(browser->Evaluate(page + ".getElementById('otp').value"), code);
    Shot("web_payment_code_en.png");
    tap("pay");
    ASSERT_TRUE(
        browser->WaitFor("document.getElementById('pay').contentWindow.location.href.indexOf('PaySuccess') >= 0", 30));
    const std::string success =
        browser->Evaluate("document.getElementById('pay').contentWindow.location.href").value_or("");
    Shot("web_payment_success_en.png");
    browser->Evaluate("document.getElementById('pay').remove()");

    ASSERT_TRUE(client->Send(R"({"op":"webview","navigate":)" + webtest::Chromium::Quote(success) + "}").Ok());
    client->Advance(4.5);
    EXPECT_EQ(client->Send(R"({"op":"webview"})").doc["views"].Size(), 1u) << "closed too early";
    client->Advance(1);
    client->Settle();
    EXPECT_EQ(client->Send(R"({"op":"webview"})").doc["views"].Size(), 0u) << "closed five seconds after success";
    EXPECT_NE(client->TextOf("RealPaymentManager.cashBalanceText").find("300"), std::string::npos)
        << client->TextOf("RealPaymentManager.cashBalanceText");
    Shot("web_payment_done_en.png");
}

// A phone turned and back, a desktop window, a pixel ratio that is not whole: the canvas fills the
// viewport each time with a backing store at the pixel ratio, and a touch still lands where the
// driver says the control is.
TEST_F(WebPlay, TheCanvasFollowsRotationAndResize) {
    client->DismissOffer();
    struct Size {
        int width, height;
        double ratio;
        bool mobile;
        const char* shot;
    } sizes[] = {{844, 390, 3, true, "web_signin_landscape_en.png"},
                 {1280, 800, 1, false, "web_signin_window_en.png"},
                 {412, 915, 2.625, true, ""},
                 {390, 844, 3, true, ""}};
    bool on = false;
    for (const Size& size : sizes) {
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        browser->Resize(size.width, size.height, size.ratio, size.mobile);
        ASSERT_TRUE(browser->WaitFor("innerWidth === " + std::to_string(size.width), 10)) << name;
        // The page's resize event comes with its next rendering.
        const std::string backing =
            "canvas.width === Math.floor(innerWidth * devicePixelRatio) && canvas.height === "
            "Math.floor(innerHeight * devicePixelRatio)";
        EXPECT_TRUE(browser->WaitFor(backing, 10))
            << name << ": the backing store is at the pixel ratio, not "
            << browser->Evaluate("[canvas.width, canvas.height].join('x')").value_or("");
        client->Step(3);
        EXPECT_EQ(browser->Evaluate("(r => [r.width, r.height].join('x'))(canvas.getBoundingClientRect())"), name)
            << "the canvas fills the viewport";
        const auto tab = PageRect(on ? "UIManager.signInToggle" : "UIManager.signUpToggle");
        ASSERT_EQ(tab.size(), 4u);
        EXPECT_GE(tab[0], 0);
        EXPECT_LE(tab[0] + tab[2], size.width);
        EXPECT_LE(tab[1] + tab[3], size.height);
        browser->Tap(tab[0] + tab[2] / 2, tab[1] + tab[3] / 2);
        client->Step(3);
        on = !on;
        EXPECT_EQ(client->Get("UIManager.signUpToggle").Flag("isOn"), on) << name << ": the touch reached the tab";
        if (*size.shot) Shot(size.shot);
    }
}

// What the page says when the game cannot run here, in the browser's language: no WebAssembly, no
// IndexedDB (a private window), the game's module not fetched (the server gone), and a page from
// a name that is neither https nor loopback.
TEST_F(WebPlay, ThePageSaysWhyTheGameCannotRun) {
    struct Case {
        const char* kind;
        const char* script;   // run before the page's own
        const char* blocked;  // an address the network refuses
        const char* text;
    } cases[] = {
        {"nowasm", "delete window.WebAssembly;", "", "it has no WebAssembly"},
        {"nostore",
         "Object.defineProperty(window, 'indexedDB', {get() { throw new DOMException('denied', 'SecurityError'); }});",
         "", "keeps no data for this page"},
        {"down", "", "*vandrel-web.js", "The game server does not answer"},
    };
    const std::string problem = "document.documentElement.getAttribute('data-problem')";
    const std::string note = "document.getElementById('note').firstChild.textContent";
    for (const Case& c : cases) {
        std::string script;
        if (*c.script)
            script = browser
                         ->Command("Page.addScriptToEvaluateOnNewDocument",
                                   R"({"source":)" + webtest::Chromium::Quote(c.script) + "}")["identifier"]
                         .GetString();
        if (*c.blocked) browser->Command("Network.setBlockedURLs", R"({"urls":[")" + std::string(c.blocked) + R"("]})");
        browser->Navigate(server->Url() + "/play/");
        EXPECT_TRUE(browser->WaitFor(problem + " === '" + c.kind + "'", 30))
            << c.kind << ": " << browser->Evaluate(problem).value_or("") << " / "
            << browser->Evaluate(note).value_or("");
        EXPECT_NE(browser->Evaluate(note).value_or("").find(c.text), std::string::npos) << c.kind;
        EXPECT_EQ(browser->Evaluate("getComputedStyle(document.getElementById('stage')).display"), "none");
        if (!script.empty())
            browser->Command("Page.removeScriptToEvaluateOnNewDocument",
                             R"({"identifier":)" + webtest::Chromium::Quote(script) + "}");
        browser->Command("Network.setBlockedURLs", R"({"urls":[]})");
    }

    // Plain http from a name that is not loopback: the game refuses to send a sign-in over it, and
    // says so in Hindi to a Hindi browser.
    webtest::Phone hindi;
    hindi.language = "hi-IN";
    hindi.hosts = {{"vandrel.test", "127.0.0.1"}};
    webtest::Chromium other(FreshFolder("chromium-insecure"), hindi);
    const std::string url = server->Url();
    other.Navigate("http://vandrel.test" + url.substr(url.rfind(':')) + "/play/");
    EXPECT_TRUE(other.WaitFor(problem + " === 'insecure'", 60)) << other.Evaluate(note).value_or("");
    EXPECT_NE(other.Evaluate(note).value_or("").find("https"), std::string::npos);
    EXPECT_NE(other.Evaluate(note).value_or("").find("पेज"), std::string::npos) << "in Hindi";
    EXPECT_NE(other.Evaluate("document.querySelector('#note small').textContent").value_or("").find("vandrel.test"),
              std::string::npos);
}

// The page's own platform under the driver: web views as frames over the canvas, the picker as a
// file input.
class WebPagePlatform : public WebPlay {
protected:
    std::string ExtraQuery() override { return "&platform=page"; }

    bool WaitForPage(const std::string& expression, double seconds = 30) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            client->Step(3);
            if (browser->Evaluate(expression) == "true") return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // [x, y] in CSS pixels of the page of an element inside the frame over the canvas.
    std::vector<double> InFrame(const std::string& selector) {
        const auto at = browser->Evaluate(
            "(f => { const e = f.contentDocument.querySelector(" + webtest::Chromium::Quote(selector) +
            "); if (!e) return ''; const r = e.getBoundingClientRect(), o = f.getBoundingClientRect(); "
            "return [o.left + r.left + r.width / 2, o.top + r.top + r.height / 2].join(','); })(" +
            kFrame + ")");
        std::vector<double> xy;
        if (at && at->find(',') != std::string::npos)
            xy = {std::stod(at->substr(0, at->find(','))), std::stod(at->substr(at->find(',') + 1))};
        return xy;
    }
    static constexpr const char* kFrame = "document.querySelector('iframe.vandrel-view')";
};

TEST_F(WebPagePlatform, CashIsAddedThroughThePaymentPageFramedOverThePanel) {
    client->DismissOffer();
    const std::string number = "9123456784";
    ASSERT_EQ(client->SignUpToHome(*server, {number, "web_meera", "Meera Shah", 3}), "");
    ClaimWelcomeBonus();
    client->DismissOffer();
    Click("UIManager.realGameButton");
    client->Settle();
    Click("UIManager.addCashButton");
    client->Settle();
    ASSERT_TRUE(client->OnScreen("UIManager.paymentPanel")) << client->ShownError();
    ASSERT_TRUE(client->Type("RealPaymentManager.amountInputField", "250").Ok()) << client->LastError();
    Click("RealPaymentManager.payButton");
    client->Settle();

    // The page, from the game server with the session's ticket, in a frame where the panel keeps it.
    const std::string frame = kFrame;
    ASSERT_TRUE(
        WaitForPage("(f => !!f && f.style.display === 'block' && !!f.contentDocument && "
                    "f.contentDocument.body.innerText.includes('one-time code'))(" +
                    frame + ")"))
        << browser->Evaluate(frame + " && " + frame + ".src").value_or("no frame");
    EXPECT_NE(browser->Evaluate(frame + ".src").value_or("").find("/admin/pay.aspx?"), std::string::npos);
    EXPECT_NE(browser->Evaluate(frame + ".src").value_or("").find("ticket="), std::string::npos);
    auto placed = [&] {
        const auto area = PageRect("RealPaymentManager.refRect");
        const auto r =
            browser
                ->Evaluate("(r => [r.left, r.top, r.width, r.height].join(','))(" + frame + ".getBoundingClientRect())")
                .value_or("");
        std::vector<double> got;
        for (std::size_t at = 0; at < r.size();) {
            const auto comma = r.find(',', at);
            got.push_back(std::stod(r.substr(at, comma - at)));
            at = comma == std::string::npos ? r.size() : comma + 1;
        }
        if (area.size() != 4 || got.size() != 4) return false;
        for (int i = 0; i < 4; ++i)
            if (std::abs(area[i] - got[i]) > 1.5) return false;
        return true;
    };
    EXPECT_TRUE(placed()) << "the frame stands over the panel's page area";
    Shot("web_payment_page_en.png");
    // Turned to landscape and back, the frame follows the panel.
    browser->Resize(844, 390, 3);
    ASSERT_TRUE(WaitForPage("innerWidth === 844 && canvas.width === 2532"));
    client->Step(3);
    EXPECT_TRUE(placed()) << "after the turn";
    browser->Resize(390, 844, 3);
    ASSERT_TRUE(WaitForPage("innerWidth === 390 && canvas.width === 1170"));
    client->Step(3);
    EXPECT_TRUE(placed()) << "turned back";

    // Real touches on the page's buttons; the code sent to the phone is typed into its field.
    const std::string signInCode = server->LastOtpFor(number);
    const auto send = InFrame("#send");
    ASSERT_EQ(send.size(), 2u);
    browser->Tap(send[0], send[1]);
    ASSERT_TRUE(WaitForPage("!!" + frame + ".contentDocument.querySelector('#otp')")) << "no code field";
    const std::string code = server->LastOtpFor(number);
    ASSERT_NE(code, signInCode) << "no code was sent";
    const auto field = InFrame("#otp");
    ASSERT_EQ(field.size(), 2u);
    browser->Tap(field[0], field[1]);
    browser->Command("Input.insertText", R"({"text":")" + code + "\"}");
    const auto pay = InFrame("#pay");
    ASSERT_EQ(pay.size(), 2u);
    browser->Tap(pay[0], pay[1]);
    ASSERT_TRUE(WaitForPage(frame + ".contentWindow.location.pathname === '/admin/PaySuccess'"));
    client->Step(3);
    Shot("web_payment_success_en.png");

    // The game closes the page a few seconds after success and shows the credit.
    client->Advance(6);
    client->Settle();
    EXPECT_EQ(browser->Evaluate("!!" + frame), "false") << "the frame is gone";
    EXPECT_NE(client->TextOf("RealPaymentManager.cashBalanceText").find("250"), std::string::npos)
        << client->TextOf("RealPaymentManager.cashBalanceText");
    EXPECT_EQ(Ledger("Cash Added", 1), 250);
}

// A picture from the phone: the browser's file chooser, opened by a real tap, hands the file to
// the game, which opens the cropper on it (here the driver's) and sends the cut-out to the server.
TEST_F(WebPagePlatform, AProfilePictureIsPickedWithTheBrowsersFileChooser) {
    client->DismissOffer();
    ASSERT_EQ(client->SignUpToHome(*server, {"9123456785", "web_kabir", "Kabir Rao", 3}), "");
    ClaimWelcomeBonus();
    client->DismissOffer();
    Click("UIManager.gamesTypeButtons[0]");
    client->Settle();
    ClaimWelcomeBonus();
    Click("UIManager.userAccountButton");
    client->Settle();
    Click("ProfileManager.profileButton");
    client->Settle();
    ASSERT_TRUE(client->OnScreen("ProfileManager.profilePanel")) << client->ShownError();
    Click("DPManager.dpEditButton");
    client->Settle();
    browser->InterceptFileChooser();
    // A file chooser opens only on a person's gesture: a touch, not the driver's click.
    const auto button = PageRect("DPManager.newImageButton");
    ASSERT_EQ(button.size(), 4u);
    browser->Tap(button[0] + button[2] / 2, button[1] + button[3] / 2);
    client->Step(3);
    ASSERT_TRUE(browser->ChooseFile(WebDir() / "icon-512.png")) << "no file chooser opened";
    bool cropping = false;
    for (int i = 0; i < 50 && !cropping; ++i) {
        client->Step(3);
        cropping = client->Send(R"({"op":"crop"})").Flag("open");
        if (!cropping) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(cropping) << "the cropper opens on the picked picture";
    Answer shown = client->Send(R"({"op":"crop"})");
    ASSERT_TRUE(shown.doc.HasMember("image") && shown.doc["image"].IsArray());
    EXPECT_EQ(shown.doc["image"][0].GetDouble(), shown.doc["image"][1].GetDouble()) << "the square icon, read";
    EXPECT_GT(shown.doc["image"][0].GetDouble(), 0);
    ASSERT_TRUE(client->Send(R"({"op":"crop","result":"ok"})").Ok());
    client->Settle();
    EXPECT_FALSE(client->Visible("UIManager.errorMessagesList[21]")) << "the server took the picture";
    httplib::Client http(server->Url());
    auto picture = http.Get("/admin/pic/user/" + client->Prefs()["userId"] + ".png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200) << "the cut-out is on the server";
}

// The number draw and the duel in Hindi at the phone's size, as a Hindi player sees them.
class WebHindi : public WebPlay {
protected:
    void HomeInHindi(const std::string& number, const std::string& user) {
        client->DismissOffer();
        ASSERT_EQ(client->SignUpToHome(*server, {number, user, "Sita Verma", 3}), "");
        ClaimWelcomeBonus();
        client->DismissOffer();
        ASSERT_TRUE(client->Click("UIManager.homeLanguageButtons[1]").Ok()) << client->LastError();
        client->Settle();
        ClaimWelcomeBonus();
        client->DismissOffer();
        ASSERT_TRUE(client->OnScreen("UIManager.gameTypePanel"));
    }
};

TEST_F(WebHindi, NumberDrawStakeAndQuiz) {
    ASSERT_NO_FATAL_FAILURE(HomeInHindi("9123456786", "web_sita"));
    Click("UIManager.gamesTypeButtons[0]");
    client->Settle();
    ClaimWelcomeBonus();
    Click("GameplayManager.mainPlayButton");
    client->Advance(0.5);
    Click("GameplaySetingManager.priceButtons[0]");
    client->Advance(0.5);
    Click("GameplaySetingManager.typeButtons[0]");
    client->Advance(0.5);
    Shot("web_numberdraw_settings_hi.png");
    Click("GameplaySetingManager.turnButtons[1]");
    Click("GameplaySetingManager.enterQuizButton");
    client->Settle();
    const std::string page = "QuizManager.quizQuestionsPanel[0]";
    for (int wait = 0; wait < 60 && !client->OnScreen(page); ++wait) client->Advance(0.25);
    ASSERT_TRUE(client->OnScreen(page));
    EXPECT_NE(client->TextOf(page + "/Question0"), "");
    Shot("web_numberdraw_quiz_hi.png");
}

TEST_F(WebHindi, DuelStakeAndFirstSet) {
    ASSERT_NO_FATAL_FAILURE(HomeInHindi("9123456787", "web_gita"));
    Click("UIManager.gamesTypeButtons[1]");
    client->Settle();
    ClaimWelcomeBonus();
    Click("AasPaasGameplayManager.playButton");
    client->Settle();
    ASSERT_TRUE(client->OnScreen("AasPaasGameplaySettingsManager.gameSettingsPanel")) << client->ShownError();
    Shot("web_duel_settings_hi.png");
    Click("AasPaasGameplaySettingsManager.priceButtons[0]");
    Click("AasPaasGameplaySettingsManager.continueButton");
    client->Settle();
    client->Advance(6);
    Click("AasPaasGameplayManager.userNumbersToggle[4]");
    Click("AasPaasGameplayManager.goButton");
    client->Settle(10, 2);
    client->Advance(2);
    Shot("web_duel_hi.png");
    EXPECT_EQ(client->TextOf("AasPaasGameplayManager.player1NumberText"), "5");
}

// The sign-in form and the OTP panel in Hindi on a phone whose browser speaks Hindi.
TEST_F(WebPlay, HindiSignInOnAPhone) {
    client->DismissOffer();
    ASSERT_TRUE(client->Click("UIManager.languageButtons[1]").Ok()) << client->LastError();
    client->Settle();
    Shot("web_signin_hi.png");
    EXPECT_NE(client->TextOf("UIManager.requestOtpButton/Text"), "Get OTP");
}

// The page on the game server's push channel (not the driver's fake): the stream is the
// browser's EventSource, and a published message reaches the playing page and its notifications.
class WebPush : public WebPlay {
protected:
    std::vector<std::string> ExtraServerArgs() override {
        const auto key = FreshFolder("operator") / "operator.key";
        std::ofstream(key) << kOperatorKey << "\n";
        return {"--operator-key-file", key.string()};
    }
    std::string ExtraQuery() override { return "&push=server"; }
    void BeforeOpen() override {
        browser->BrowserCommand("Browser.grantPermissions", R"({"origin":)" + webtest::Chromium::Quote(server->Url()) +
                                                                R"(,"permissions":["notifications"]})");
        // What the page hands to the browser's notifications, kept for the test to read.
        browser->Command("Page.addScriptToEvaluateOnNewDocument", R"({"source":)" + webtest::Chromium::Quote(R"(
            window.shownNotifications = [];
            const Real = window.Notification;
            window.Notification = function(title, options) {
                window.shownNotifications.push(title + ' | ' + ((options && options.body) || ''));
                return new Real(title, options);
            };
            window.Notification.permission = Real.permission;
            window.Notification.requestPermission = Real.requestPermission.bind(Real);
        )") + "}");
    }
    static constexpr const char* kOperatorKey = "web-push-operator-key-0123456789";

    // Frames with real pauses: the stream's events arrive between the driver's calls.
    bool WaitForLog(const std::string& text, double seconds = 20) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            client->Step(5);
            for (const auto& line : client->Logs())
                if (line.find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    bool WaitForPage(const std::string& expression, double seconds = 20) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            client->Step(5);
            if (browser->Evaluate(expression) == "true") return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
};

TEST_F(WebPush, APublishedMessageReachesThePlayingPage) {
    client->DismissOffer();
    ASSERT_EQ(client->SignUpToHome(*server, {"9123456783", "web_ravi", "Ravi Kumar", 3}), "");
    ClaimWelcomeBonus();
    client->DismissOffer();
    ASSERT_TRUE(WaitForLog("SubscribeAsync completed")) << "the page's device did not subscribe";
    // The game's own question, answered yes: the page may show what arrives.
    bool asked = false;
    for (int i = 0; i < 100 && !asked; ++i) {
        client->Step(5);
        asked = client->OnScreen("QuickFirebaseMessaging.permissionPanel");
    }
    ASSERT_TRUE(asked) << "the notification question did not come";
    Click("QuickFirebaseMessaging.permissionAllowButton");
    ASSERT_TRUE(WaitForPage("performance.getEntriesByType('resource').some(e => e.name.endsWith('/StreamTicket'))"))
        << "no stream ticket was asked";

    httplib::Client http(server->Url());
    auto published = http.Post("/admin/api/Push/Publish", {{"X-Operator-Key", kOperatorKey}},
                               R"({"Topic":"TestTopic","Title":"Jackpot night","Body":"The 500 jackpot is waiting"})",
                               "application/json");
    ASSERT_TRUE(published);
    ASSERT_NE(published->body.find("\"Devices\":1"), std::string::npos) << published->body;
    ASSERT_TRUE(WaitForLog("title: Jackpot night")) << "the message did not reach the page";
    EXPECT_TRUE(WaitForPage("window.shownNotifications.includes('Jackpot night | The 500 jackpot is waiting')"))
        << browser->Evaluate("JSON.stringify(window.shownNotifications)").value_or("");
}

}  // namespace
}  // namespace testkit
