// Frame time (CPU of the frame loop's thread, render and present included) under a private Xvfb
// with SDL's software renderer: the real client's home panel after a sign-up against the local
// game server, and a scrolling list of 1,000 rows.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/services/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "frontend/Frontend.h"
#include "frontend/SdlRenderer.h"
#include "frontend/bench/FrameReport.h"
#include "i18n/QuickUnicodeToKrutidev.h"
#include "testkit/WindowClient.h"
#include "testkit/XvfbDisplay.h"

namespace {

using engine::Color;
using engine::GameObject;

// Counts CPU time of the calling thread, so sleeping and other threads' work do not show. A single
// value means little: take the difference of two calls made on the same thread.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Started by the first call and shared by all benchmarks until the process exits.
testkit::XvfbDisplay& Display() {
    static testkit::XvfbDisplay display(1080, 1920);
    return display;
}

std::unique_ptr<frontend::Frontend> OpenWindow(std::string& error) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!Display().Running()) {
        error = Display().Error();
        return nullptr;
    }
    frontend::FrontendOptions options;
    // Half the 1080 x 1920 reference screen on each side, so the picture fills the window at scale
    // 0.5 without bars.
    options.window.width = 540;
    options.window.height = 960;
    options.window.vsync = false;
    options.window.renderDriver = "software";
    const char* assets = std::getenv("VANDREL_ASSETS");
    options.assets = assets ? assets : VANDREL_ASSETS_FALLBACK;
    return frontend::Frontend::Open(options, error);
}

// Adds a child that hangs from the parent's top edge and spans its width. Its y offsets therefore
// run downward as negative numbers, and the x of its sizeDelta is added to the parent's width
// instead of being a width.
GameObject* Node(GameObject& parent, const std::string& name) {
    GameObject* o = parent.CreateChild(name);
    o->rect.anchorMin = {0, 1};
    o->rect.anchorMax = {1, 1};
    o->rect.pivot = {0.5f, 1};
    return o;
}

// Adds one text column to a row: x is its left edge, w its width, and its height follows the row.
// Wrapping is off, so the text stays on one line.
engine::Label* Text(GameObject& parent, const std::string& name, float x, float w, const std::string& text,
                    engine::TextAlignment a) {
    GameObject* o = parent.CreateChild(name);
    o->rect.anchorMin = {0, 0};
    o->rect.anchorMax = {0, 1};
    o->rect.pivot = {0, 0.5f};
    o->rect.anchoredPosition = {x, 0};
    o->rect.sizeDelta = {w, 0};
    auto* l = o->AddComponent<engine::Label>();
    l->text = text;
    l->fontSize = 40;
    l->color = Color{1, 1, 1, 1};
    l->alignment = a;
    l->wrap = false;
    return l;
}

// A winners-style list: rank, name, amount and a coin on each row.
void BuildList(engine::Screen& s, int rows, engine::ScrollView*& scroll) {
    GameObject* view = s.Root().CreateChild("List");
    view->rect.Stretch();
    view->rect.SetOffsetMin({40, 40});
    view->rect.SetOffsetMax({-40, -200});
    view->AddComponent<engine::Image>()->color = Color{0.17f, 0.14f, 0.34f, 1};
    GameObject* content = Node(*view, "Content");
    // 1,000 rows make the content 130,000 units tall. Rows are placed 130 apart but are 120 tall,
    // which leaves a gap of 10.
    content->rect.sizeDelta = {0, 130.0f * static_cast<float>(rows)};
    for (int i = 0; i < rows; ++i) {
        GameObject* row = Node(*content, "Row" + std::to_string(i));
        row->rect.anchoredPosition = {0, -130.0f * static_cast<float>(i)};
        row->rect.sizeDelta = {-20, 120};
        auto* img = row->AddComponent<engine::Image>();
        img->sprite = "row";
        img->color = Color{0.23f, 0.19f, 0.44f, 1};
        Text(*row, "rank", 20, 100, std::to_string(i + 1), engine::TextAlignment::Left);
        // 7919 shares no factor with 100000, so the 1,000 rows get 1,000 different names and
        // cannot share a name's texture. Row 1 is Player 7919, and row 13 wraps from 102947 to
        // Player 2947.
        Text(*row, "name", 130, 520, "Player " + std::to_string((i * 7919) % 100000), engine::TextAlignment::Left);
        Text(*row, "amount", 660, 200, std::to_string((i * 37) % 5000 + 100), engine::TextAlignment::Right);
        GameObject* coin = row->CreateChild("coin");
        coin->rect.anchorMin = coin->rect.anchorMax = {1, 0.5f};
        coin->rect.sizeDelta = {64, 64};
        coin->rect.anchoredPosition = {-60, 0};
        coin->AddComponent<engine::Image>()->sprite = "coin";
    }
    scroll = view->AddComponent<engine::ScrollView>();
    scroll->content = content;
}

// The floor every frame stands on: a screen with nothing on it, drawn and presented each frame.
void BM_EmptyFrame(benchmark::State& state) {
    engine::Log::Shared().SetEcho(false);
    std::string error;
    auto window = OpenWindow(error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Services services;
    services.audio = &window->Audio();
    {
        // The engine sits in a block of its own, so it is gone before the services and the window
        // it uses.
        engine::Engine game(services, [](engine::Screen&, engine::Services&) {});
        window->Attach(game);
        // Steps ahead of the loop keep start-up work out of the samples.
        game.Step(3);
        std::vector<double> frames;
        for (auto _ : state) {
            // Nothing changes on this screen, and a frame equal to the one shown is not drawn, so
            // each frame has to be forced. This is done before the clock is read, which leaves
            // Frame alone in the sample.
            window->Renderer().Invalidate();
            const double start = ThreadSeconds();
            game.Frame();
            frames.push_back(ThreadSeconds() - start);
        }
        bench::Percentiles(state, frames);
        state.SetLabel(window->Window().RendererName());
    }
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond)->Iterations(600);

void BM_ListOf1000Rows(benchmark::State& state) {
    engine::Log::Shared().SetEcho(false);
    std::string error;
    auto window = OpenWindow(error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::ScrollView* scroll = nullptr;
    engine::Services services;
    services.audio = &window->Audio();
    {
        // The builder sets `scroll`, which is null until the engine has called it, so the loop
        // that moves it comes after Attach and Step.
        engine::Engine game(services, [&](engine::Screen& s, engine::Services&) { BuildList(s, 1000, scroll); });
        window->Attach(game);
        game.Step(3);
        std::vector<double> frames;
        double t = 0;
        for (auto _ : state) {
            // A steady fling through the list and back: new rows come into view every frame.
            t += 1.0 / 600;
            // Over the 600 iterations t climbs to 1 and the position goes from almost 1 through
            // 0.5 at iteration 300 to 0. The cosine makes the list slow at both ends and fastest
            // in the middle.
            scroll->SetNormalizedPosition({0, static_cast<float>(0.5 + 0.5 * std::cos(t * 3.14159))});
            const double start = ThreadSeconds();
            game.Frame();
            frames.push_back(ThreadSeconds() - start);
        }
        bench::Percentiles(state, frames);
        state.SetLabel(window->Window().RendererName());
    }
}
BENCHMARK(BM_ListOf1000Rows)->Unit(benchmark::kMillisecond)->Iterations(600);

// One quiz panel (a question and its three options) drawn with texts it has never shown, so every
// frame decodes, shapes (HarfBuzz), rasterises and draws them afresh: in Hindi (Krutidev labels
// decoded to Devanagari) against the same panel in English.
struct QuizTexts {
    std::string question;
    std::string options[3];
};

// Both tables are built on the first call, which the benchmark makes before its loop, so the
// conversion is not timed. They hold the same questions in the same order, which keeps the two
// languages comparable frame by frame.
const std::vector<QuizTexts>& Questions(bool inHindi) {
    static const std::vector<QuizTexts> english = {
        {"What is the capital of India?", {"Mumbai", "New Delhi", "Kolkata"}},
        {"Which festival is known as the festival of lights?", {"Holi", "Diwali", "Eid"}},
        {"Which instrument measures temperature?", {"Barometer", "Thermometer", "Compass"}},
    };
    static const std::vector<QuizTexts> hindi = [] {
        const std::vector<QuizTexts> unicode = {
            {"भारत की राजधानी क्या है?", {"मुंबई", "नई दिल्ली", "कोलकाता"}},
            {"किस त्योहार को रोशनी का त्योहार कहा जाता है?", {"होली", "दिवाली", "ईद"}},
            {"तापमान किस यंत्र से मापा जाता है?", {"बैरोमीटर", "थर्मामीटर", "कम्पास"}},
        };
        std::vector<QuizTexts> out;
        for (const QuizTexts& q : unicode) {
            QuizTexts k;
            // The Hindi labels use the Krutidev font, whose text is not Unicode, so the readable
            // strings above are converted to what such a label expects.
            k.question = i18n::QuickUnicodeToKrutidev::UnicodeToKrutiDev(q.question);
            for (int o = 0; o < 3; ++o) k.options[o] = i18n::QuickUnicodeToKrutidev::UnicodeToKrutiDev(q.options[o]);
            out.push_back(k);
        }
        return out;
    }();
    return inHindi ? hindi : english;
}

void BM_QuizPanel(benchmark::State& state) {
    const bool hindi = state.range(0) != 0;
    engine::Log::Shared().SetEcho(false);
    std::string error;
    auto window = OpenWindow(error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Services services;
    services.audio = &window->Audio();
    // Filled by `build`, which captures the array by reference, so it is declared outside the
    // engine's block and read after the first steps.
    engine::Label* labels[4] = {};
    auto build = [&](engine::Screen& s, engine::Services&) {
        GameObject* page = s.Root().CreateChild("quizQuestion0");
        page->rect.Stretch();
        page->AddComponent<engine::Image>()->color = Color{0.09f, 0.07f, 0.19f, 1};
        for (int i = 0; i < 4; ++i) {
            GameObject* o = page->CreateChild(i == 0 ? "Question0" : "Option0" + std::to_string(i - 1));
            // The question sits at y 260 and the options at 20, -160 and -340: 180 apart and 150
            // tall, so 30 units stay free between them.
            o->rect.anchoredPosition = {0, i == 0 ? 260.0f : 20.0f - 180.0f * static_cast<float>(i - 1)};
            o->rect.sizeDelta = {i == 0 ? 960.0f : 820.0f, i == 0 ? 260.0f : 150.0f};
            labels[i] = o->AddComponent<engine::Label>();
            labels[i]->fontSize = i == 0 ? 56 : 44;
            labels[i]->wrap = true;
            labels[i]->font = hindi ? "Krutidev" : "Default";
            labels[i]->color = Color{1, 1, 1, 1};
        }
    };
    {
        engine::Engine game(services, build);
        window->Attach(game);
        game.Step(2);
        const auto& questions = Questions(hindi);
        std::vector<double> frames;
        long n = 0;
        for (auto _ : state) {
            // A number of its own on every label: nothing drawn before can be reused.
            const QuizTexts& q = questions[static_cast<std::size_t>(n) % questions.size()];
            // The question is picked with the same n before it is raised. With three questions, n
            // = 3 shows the first one again, but tagged 3 instead of 0, so its text is still new.
            const std::string tag = " " + std::to_string(n++);
            labels[0]->text = q.question + tag;
            for (int o = 0; o < 3; ++o) labels[o + 1]->text = q.options[o] + tag;
            const double start = ThreadSeconds();
            game.Frame();
            frames.push_back(ThreadSeconds() - start);
        }
        bench::Percentiles(state, frames);
        state.SetLabel(std::string(hindi ? "hindi " : "english ") + window->Window().RendererName());
    }
}
BENCHMARK(BM_QuizPanel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(400);

// One signed-up client at home for every benchmark below (signing up costs seconds).
struct HomeSession {
    // Declared before the client so that it is destroyed after it: the client never outlives the
    // server it talks to.
    std::unique_ptr<testkit::GameServerProcess> server;
    std::unique_ptr<testkit::WindowClient> client;
    std::string failure;
};

// The first call does all the work and its outcome is kept, failure included: later benchmarks get
// the same message without another try. Check that `failure` is empty before using `client`, which
// may be null otherwise.
HomeSession& Home() {
    namespace t = testkit;
    static HomeSession session = [] {
        HomeSession h;
        if (!Display().Running()) {
            h.failure = Display().Error();
            return h;
        }
        // Set before the server and client are created, so that processes started from here
        // inherit them.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("VANDREL_WINDOW_SIZE", "540x960", 1);
        if (std::getenv("VANDREL_BIN_DIR") == nullptr) setenv("VANDREL_BIN_DIR", VANDREL_BIN_DIR_FALLBACK, 1);
        try {
            h.server = std::make_unique<t::GameServerProcess>(t::FreshFolder("bench-server"));
            h.client = std::make_unique<t::WindowClient>(t::FreshFolder("bench-phone"), h.server->Url(),
                                                         t::FreshFolder("bench-log") / "vandrel.err");
            h.client->Settle();
            h.failure = t::SignUpToHome(*h.client, *h.server, "9876501234");
            if (h.failure.empty()) h.client->Step(120);
        } catch (const std::exception& e) {
            h.failure = e.what();
        }
        return h;
    }();
    return session;
}

// Runs `frames` frames in the real binary, which measures each (the driver's frame_times op).
bool FrameTimes(benchmark::State& state, int frames, bool redraw, std::vector<double>& out, int& drawn) {
    HomeSession& home = Home();
    if (!home.failure.empty()) {
        state.SkipWithError(home.failure.c_str());
        return false;
    }
    const auto answer = home.client->Send("{\"op\":\"frame_times\",\"frames\":" + std::to_string(frames) +
                                          ",\"redraw\":" + (redraw ? "true" : "false") + "}");
    if (!answer.HasMember("milliseconds") || !answer["milliseconds"].IsArray()) {
        state.SkipWithError("no frame times");
        return false;
    }
    // Milliseconds become seconds, the unit of manual iteration times: 16 is stored as 0.016.
    // Values are appended, so a caller can gather several requests in one vector.
    for (const auto& v : answer["milliseconds"].GetArray()) out.push_back(v.GetDouble() / 1e3);
    for (const char* k : {"objects", "images", "labels"}) {
        if (answer.HasMember(k) && answer[k].IsInt()) state.counters[k] = answer[k].GetInt();
    }
    drawn = answer.HasMember("drawn") && answer["drawn"].IsInt() ? answer["drawn"].GetInt() : 0;
    return true;
}

// Replays times that were already measured: each iteration reports one stored frame as its manual
// time, which is why these benchmarks are registered with UseManualTime. If there are fewer
// samples than iterations, the last one repeats.
void ReportFrames(benchmark::State& state, std::vector<double>& frames, int drawn) {
    std::size_t i = 0;
    const std::size_t n = frames.size();
    for (auto _ : state) state.SetIterationTime(frames[std::min(i++, n - 1)]);
    // A share, not a count: 150 drawn out of 600 frames gives 0.25.
    state.counters["drawn"] = static_cast<double>(drawn) / static_cast<double>(std::max<std::size_t>(1, n));
    bench::Percentiles(state, frames);
    state.SetLabel("software");
}

// The home panel drawn every frame: what a frame costs while anything on it moves.
void BM_HomePanel(benchmark::State& state) {
    std::vector<double> frames;
    int drawn = 0;
    // Asks for as many frames as the benchmark has iterations, all in one request, so each
    // iteration has its own sample.
    if (!FrameTimes(state, static_cast<int>(state.max_iterations), true, frames, drawn)) return;
    ReportFrames(state, frames, drawn);
}
BENCHMARK(BM_HomePanel)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

// The home panel left alone: a frame equal to the one shown is not drawn.
void BM_HomePanelStill(benchmark::State& state) {
    std::vector<double> frames;
    int drawn = 0;
    if (!FrameTimes(state, static_cast<int>(state.max_iterations), false, frames, drawn)) return;
    ReportFrames(state, frames, drawn);
}
BENCHMARK(BM_HomePanelStill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

// The quit panel sliding in over home (Escape) and out again, a frame at a time: "drawn" is
// the share of the frames in which the panel moved on the screen that were drawn (1.0 is the
// full frame rate). The panel fills the screen's width, so it shows while its x is below 1,080.
void BM_PanelSlide(benchmark::State& state) {
    HomeSession& home = Home();
    if (!home.failure.empty()) {
        state.SkipWithError(home.failure.c_str());
        return;
    }
    auto x = [&] {
        const auto a = home.client->Send(R"({"op":"get","target":"UIManager.quitPanel"})");
        // A panel that reports no position counts as far off the screen, so it fails the test
        // against 1080 below.
        return a.HasMember("anchored") ? a["anchored"][0].GetDouble() : 1e9;
    };
    std::vector<double> frames;
    int moving = 0, drawnMoving = 0;
    auto slide = [&] {
        // 30 frames for each direction make the 60 iterations registered below. They are requested
        // singly so that x can be read before and after each one.
        for (int i = 0; i < 30; ++i) {
            const double before = x();
            int drawn = 0;
            if (!FrameTimes(state, 1, false, frames, drawn)) return false;
            const double after = x();
            // The smaller x decides, so a frame counts if the panel shows at either end of its
            // move: 1100 to 1000 counts, and so does 1000 to 1100, but 1300 to 1200 does not.
            if (after != before && std::min(before, after) < 1080) {
                ++moving;
                drawnMoving += drawn;
            }
        }
        return true;
    };
    if (!home.client->Ok(R"({"op":"sdl_push","events":[{"type":"key","key":"escape"}]})") || !slide()) {
        state.SkipWithError("cannot press Escape");
        return;
    }
    if (!home.client->Ok(R"({"op":"click","target":"UIManager.quitNo"})") || !slide()) {
        state.SkipWithError("the quit panel did not come");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) state.SetIterationTime(frames[std::min(i++, frames.size() - 1)]);
    state.counters["moving"] = moving;
    // If the panel never moved on the screen the share is reported as 0 instead of dividing by
    // zero.
    state.counters["drawn"] = moving > 0 ? static_cast<double>(drawnMoving) / moving : 0.0;
    bench::Percentiles(state, frames);
}
BENCHMARK(BM_PanelSlide)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace
