// The browser build (build-web/play) in headless Chromium at a phone's size, against
// vandrel-server on loopback: what the first screen downloads (compressed, as sent), the time
// from navigation to a usable sign-in form, and the CPU time of a frame of the home panel and of
// the number draw's reveal, through the page's frame_times. Compare with shell_startup_bench and
// frontend_frame_bench / frontend_reveal_frame_bench of the native client.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frontend/tests/web/Chromium.h"
#include "testkit/DriverClient.h"
#include "testkit/QuizKey.h"

namespace {

// Three benchmarks share one server, one browser and one page, held in function-local statics: the
// first call of Fresh() opens the page and the first call of Home() signs up on it. A start-up
// error is kept as text in the shared page, so a later benchmark skips rather than tries again.
// The two frame benchmarks send the page's driver a single frame_times command for the whole run,
// and Report() hands the answered times over as manual iteration times. The reveal benchmark
// leaves the page inside a game and Home() does not go back, so it has to run after the home panel
// one, as registered.
std::string WebDir() {
    const char* dir = std::getenv("VANDREL_WEB_DIR");
    return dir != nullptr ? dir : VANDREL_WEB_DIR_FALLBACK;
}

// Members are destroyed in reverse order: the client first, because its callback holds a raw
// pointer to the browser, then the browser, then the server it is connected to.
struct Page {
    std::unique_ptr<testkit::GameServerProcess> server;
    std::unique_ptr<webtest::Chromium> browser;
    std::unique_ptr<testkit::DriverClient> client;
    double navigationSeconds = 0;
    // Bytes received between ResetBytes() just before the navigation and the end of the wait for
    // the form.
    double downloadBytes = 0;
    // Empty means the page is usable. Otherwise server, browser or client may still be null, so
    // check this before using them.
    std::string failure;
};

// A cold page: a fresh browser profile (nothing cached), the sign-in form shown and usable.
Page& Fresh() {
    // The lambda runs on the first call only; later calls get the same page, a failed one
    // included.
    static Page page = [] {
        Page p;
        // A value already in the environment wins; the fallback has to be there before the server
        // is started.
        if (std::getenv("VANDREL_BIN_DIR") == nullptr) setenv("VANDREL_BIN_DIR", VANDREL_BIN_DIR_FALLBACK, 1);
        try {
            p.server = std::make_unique<testkit::GameServerProcess>(
                testkit::FreshFolder("web-bench-server"),
                std::vector<std::string>{"--web", WebDir(), "--seen-numbers", "8,15,22,50,61,9", "--player-numbers",
                                         "3,8,15,22,40,7"});
            p.browser =
                std::make_unique<webtest::Chromium>(testkit::FreshFolder("web-bench-chromium"), webtest::Phone{});
            // The client's callback outlives this lambda, so it captures the browser's heap
            // address, which stays the same when the Page is moved out; a reference to the local p
            // would dangle.
            webtest::Chromium* b = p.browser.get();
            // The byte count and the clock start here, so the start of the server and of Chromium
            // is in neither figure.
            p.browser->ResetBytes();
            const auto start = std::chrono::steady_clock::now();
            p.browser->Command("Page.navigate",
                               R"({"url":)" + webtest::Chromium::Quote(p.server->Url() + "/play/?driver=1") + "}");
            if (!p.browser->WaitFor("document.documentElement.getAttribute('data-driver') === 'ready'", 90)) {
                p.failure = "the page's driver did not come";
                return p;
            }
            // Each driver line becomes a call of the page's vandrelDriver function, quoted into a
            // script string, and what the call evaluates to is the answer.
            p.client = std::make_unique<testkit::DriverClient>([b](const std::string& line) {
                return b->Evaluate("vandrelDriver(" + webtest::Chromium::Quote(line) + ")");
            });
            bool shown = false;
            // One frame at a time, so the clock stops at the first frame that has the form up and
            // the loading display gone; after 600 frames it gives up.
            for (int frame = 0; frame < 600 && !shown; ++frame) {
                p.client->Step(1);
                shown = p.client->OnScreen("UIManager.userPanel") && !p.client->LoadingShown();
            }
            p.navigationSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            p.downloadBytes = p.browser->BytesReceived();
            if (!shown) p.failure = "the sign-in form was not shown";
        } catch (const std::exception& e) {
            // What was built before the exception stays in the page, but the failure text keeps
            // the benchmarks from using it.
            p.failure = e.what();
        }
        return p;
    }();
    return page;
}

void BM_WebNavigationToSignInForm(benchmark::State& state) {
    Page& p = Fresh();
    if (!p.failure.empty()) {
        state.SkipWithError(p.failure.c_str());
        return;
    }
    // The navigation was already timed in Fresh(); the loop only reports the stored figure.
    for (auto _ : state) state.SetIterationTime(p.navigationSeconds);
    state.counters["download_MB"] = p.downloadBytes / 1e6;
}
// A single iteration, because the page is opened cold only once in the process.
BENCHMARK(BM_WebNavigationToSignInForm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Turns a frame_times answer into iteration times and counters. An answer without a filled
// milliseconds array skips the benchmark.
void Report(benchmark::State& state, const testkit::Answer& a) {
    std::vector<double> ms;
    if (a.doc.HasMember("milliseconds") && a.doc["milliseconds"].IsArray())
        for (const auto& v : a.doc["milliseconds"].GetArray()) ms.push_back(v.GetDouble());
    if (ms.empty()) {
        state.SkipWithError("no frame times");
        return;
    }
    std::size_t i = 0;
    // SetIterationTime takes seconds, hence the division. With fewer times than iterations the
    // last one is repeated rather than read past the end.
    for (auto _ : state) state.SetIterationTime(ms[std::min(i++, ms.size() - 1)] / 1e3);
    // Sorted only now, so that the iterations above got the times in the order answered.
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    // With 600 times the median is index 300 and this is index 594; with 120 they are 60 and 118.
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["drawn"] =
        a.doc.HasMember("drawn") ? a.doc["drawn"].GetDouble() / static_cast<double>(ms.size()) : 0;
}

// Signs up and goes to the home panel once; later calls return the first result without looking at
// the screen again.
bool Home(Page& p) {
    static bool home = [&p] {
        // Without this check a failed start would be dereferenced through a null client.
        if (!p.failure.empty()) return false;
        if (p.client->SignUpToHome(*p.server, {"9123456799", "bench_web", "Bench Web", 2}) != "") return false;
        if (p.client->OnScreen("UIManager.welcomeBonusPanel")) {
            p.client->Click("UIManager.welcomeBonusClaimButton");
            p.client->Settle();
        }
        p.client->DismissOffer();
        p.client->Step(120);
        return p.client->OnScreen("UIManager.gameTypePanel");
    }();
    return home;
}

// The home panel drawn every frame.
void BM_WebHomePanel(benchmark::State& state) {
    Page& p = Fresh();
    if (!Home(p)) {
        state.SkipWithError("home was not reached");
        return;
    }
    Report(state, p.client->Send(R"({"op":"frame_times","frames":)" + std::to_string(state.max_iterations) +
                                 R"(,"redraw":true})"));
}
BENCHMARK(BM_WebHomePanel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

// The number draw's reveal: a Seen game's six picks made, the dice in flight, as served.
void BM_WebRevealFrame(benchmark::State& state) {
    Page& p = Fresh();
    if (!Home(p)) {
        state.SkipWithError("home was not reached");
        return;
    }
    auto& c = *p.client;
    auto click = [&c](const std::string& t) {
        c.Click(t);
        c.Step(2);
    };
    click("UIManager.gamesTypeButtons[0]");
    c.Settle();
    // Home() claims the welcome bonus only if it is already up there, so it may still lie over the
    // game here and has to go before the next clicks.
    if (c.OnScreen("UIManager.welcomeBonusPanel")) {
        click("UIManager.welcomeBonusClaimButton");
        c.Settle();
    }
    click("GameplayManager.mainPlayButton");
    c.Advance(0.5);
    click("GameplaySetingManager.priceButtons[0]");
    c.Advance(0.5);
    click("GameplaySetingManager.typeButtons[0]");
    c.Advance(0.5);
    click("GameplaySetingManager.turnButtons[1]");
    click("GameplaySetingManager.enterQuizButton");
    c.Settle();
    // Answers up to three questions and stops early once the quiz panel is gone.
    for (int q = 0; q < 3 && c.OnScreen("GameplayManager.quizGameplayPanel"); ++q) {
        const std::string page = "QuizManager.quizQuestionsPanel[" + std::to_string(q) + "]";
        for (int wait = 0; wait < 60 && !c.OnScreen(page); ++wait) c.Advance(0.25);
        const std::string shown = c.TextOf(page + "/Question" + std::to_string(q));
        testkit::Answer table = c.Record("QuizDetails.questionsDict");
        // The screen gives only the question's text, so its id is looked up by that text in the
        // client's own table, and the right option follows from the id.
        int right = 0;
        // With no match, or a negative result from RightOption, right stays 0 and the first option
        // is clicked, so the quiz still moves on.
        if (table.doc.HasMember("value") && table.doc["value"].IsObject())
            for (auto it = table.doc["value"].MemberBegin(); it != table.doc["value"].MemberEnd(); ++it)
                if (it->value.IsObject() && it->value.HasMember("QuestionName") &&
                    it->value["QuestionName"].IsString() && shown == it->value["QuestionName"].GetString() &&
                    it->value.HasMember("QuestionId") && it->value["QuestionId"].IsString())
                    right = std::max(0, testkit::RightOption(it->value["QuestionId"].GetString()));
        // For the second question (q = 1) with right = 2 the target ends in "[1]/Option12".
        click(page + "/Option" + std::to_string(q) + std::to_string(right));
        c.Advance(1.5);
    }
    c.Settle();
    // Five black picks and one red make the six.
    for (int press = 0; press < 5; ++press) click("GameplayManager.singleClickBlackButton");
    click("GameplayManager.singleClickRedButton");
    c.Settle();
    Report(state,
           c.Send(R"({"op":"frame_times","frames":)" + std::to_string(state.max_iterations) + R"(,"redraw":true})"));
}
BENCHMARK(BM_WebRevealFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
