// The transactions list at the server's cap of 1,000 rows: building it from the answer's rows
// (the real panel, row template and controllers), and scrolling it in the window under a private
// Xvfb with SDL's software renderer (CPU of the frame loop's thread, render and present included).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "api/records/GetMyTransactions.h"
#include "api/records/TransactionRows.h"
#include "engine/Engine.h"
#include "engine/Screen.h"
#include "engine/Services.h"
#include "engine/services/Log.h"
#include "engine/services/ServiceSet.h"
#include "engine/ui/ScrollView.h"
#include "frontend/Frontend.h"
#include "frontend/SdlRenderer.h"
#include "i18n/I18N.h"
#include "profile/MyTransactionsManager.h"
#include "screens/TransactionPanels.h"
#include "testkit/XvfbDisplay.h"

namespace {

constexpr int kRows = 1000;

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// What the wallet call leaves for a player with a full history: stakes, rewards and bonuses.
void FillRows() {
    static const char* descriptions[] = {"Seen Game Played", "Blind Game Played",   "Cashback",
                                         "Seen Game Won",    "AasPaas Game Played", "Bonus"};
    api::TransactionRows::transactionsDict.clear();
    api::GetMyTransactions::totalCoin = "125400";
    for (int i = 0; i < kRows; ++i) {
        const std::string id = std::to_string(kRows - i);
        api::TransactionRows::transactionsDict[i] = {
            {"CoinTransactionId", id},
            {"UserId", "7"},
            {"GameType", "0"},
            {"TransactionType", i % 3 == 2 ? "1" : "0"},
            {"Amount", std::to_string(100 * (1 + i % 10))},
            {"TransactionDate", "2026-12-" + std::to_string(10 + i % 18) + "T1" + std::to_string(i % 10) + ":05:00"},
            {"Description", descriptions[i % 6]},
            {"IsBonus", "false"},
            {"UserNumberId", id},
            {"RefNumber", "VT" + std::string(8 - std::min<std::size_t>(8, id.size()), '0') + id},
        };
    }
}

struct Rig {
    explicit Rig(engine::AudioBackend* audio) {
        std::random_device seed;
        options.dataDir = std::filesystem::temp_directory_path() / ("vandrel-bench-" + std::to_string(seed()));
        options.culture = "en-IN";
        services = std::make_unique<engine::ServiceSet>(options);
        services->log.SetEcho(false);
        auto bundle = services->Bundle();
        bundle.audio = audio;
        game = std::make_unique<engine::Engine>(bundle, [this](engine::Screen& s, engine::Services&) {
            // As on the main screen: the language manager first, which every label asks.
            auto* language = s.Root().CreateChild("I18N")->AddComponent<i18n::I18N>();
            const char* assets = std::getenv("VANDREL_ASSETS");
            language->_languageFile =
                (std::filesystem::path(assets ? assets : VANDREL_ASSETS_FALLBACK) / "lang" / "strings.tsv").string();
            engine::GameObject* panel = s.Root().CreateChild("myTransactionPanel");
            panel->rect.Stretch();
            screens::BuildTransactionList(s, panel);
            list = panel->GetComponent<MyTransactionsManager>();
            scroll = panel->FindDescendant("transactionScroll")->GetComponent<engine::ScrollView>();
        });
        services->AttachTo(*game);
        game->Step(2);
    }
    ~Rig() {
        game.reset();
        services.reset();
        std::error_code ignored;
        std::filesystem::remove_all(options.dataDir, ignored);
    }
    engine::ServiceOptions options;
    std::unique_ptr<engine::ServiceSet> services;
    std::unique_ptr<engine::Engine> game;
    MyTransactionsManager* list = nullptr;
    engine::ScrollView* scroll = nullptr;
};

// One fill: the old rows go, 1,000 rows are copied from the template and filled (headers, marks,
// dates parsed and shown in the culture), and the frame after it starts them.
void BM_BuildTransactionList(benchmark::State& state) {
    engine::Log::Shared().SetEcho(false);
    FillRows();
    Rig rig(nullptr);
    for (auto _ : state) {
        rig.list->SetTransactionDetails();
        rig.game->Step(1);
    }
    state.counters["rows"] = static_cast<double>(rig.list->tempTransacElements.size());
}
BENCHMARK(BM_BuildTransactionList)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ScrollTransactionList(benchmark::State& state) {
    engine::Log::Shared().SetEcho(false);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    static testkit::XvfbDisplay display(1080, 1920);
    if (!display.Running()) {
        state.SkipWithError(display.Error().c_str());
        return;
    }
    frontend::FrontendOptions windowOptions;
    windowOptions.window.width = 540;
    windowOptions.window.height = 960;
    windowOptions.window.vsync = false;
    windowOptions.window.renderDriver = "software";
    const char* assets = std::getenv("VANDREL_ASSETS");
    windowOptions.assets = assets ? assets : VANDREL_ASSETS_FALLBACK;
    std::string error;
    auto window = frontend::Frontend::Open(windowOptions, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    FillRows();
    // The floor in the same window: a screen with nothing on it, drawn and presented each frame.
    std::vector<double> empty;
    {
        engine::Services services;
        services.audio = &window->Audio();
        engine::Engine game(services, [](engine::Screen&, engine::Services&) {});
        window->Attach(game);
        game.Step(3);
        for (int i = 0; i < 300; ++i) {
            window->Renderer().Invalidate();
            const double start = ThreadSeconds();
            game.Frame();
            empty.push_back(ThreadSeconds() - start);
        }
    }
    std::vector<double> frames;
    {
        Rig rig(&window->Audio());
        window->Attach(*rig.game);
        rig.list->SetTransactionDetails();
        rig.game->Step(3);
        double t = 0;
        for (auto _ : state) {
            // A steady fling down the list and back: new rows come into view every frame.
            t += 1.0 / 600;
            rig.scroll->SetNormalizedPosition({0, static_cast<float>(0.5 + 0.5 * std::cos(t * 3.14159))});
            const double start = ThreadSeconds();
            rig.game->Frame();
            frames.push_back(ThreadSeconds() - start);
        }
        state.SetLabel(window->Window().RendererName());
        state.counters["rows_built"] = static_cast<double>(rig.list->tempTransacElements.size());
    }
    std::sort(frames.begin(), frames.end());
    const auto at = [&](double q) {
        return frames[std::min(frames.size() - 1, static_cast<std::size_t>(q * static_cast<double>(frames.size())))];
    };
    std::sort(empty.begin(), empty.end());
    const double emptyMedian = empty[empty.size() / 2];
    state.counters["median_ms"] = at(0.5) * 1e3;
    state.counters["p99_ms"] = at(0.99) * 1e3;
    state.counters["empty_median_ms"] = emptyMedian * 1e3;
    // How many empty frames one scrolling frame costs: the figure that does not depend on the machine.
    state.counters["ratio_to_empty"] = emptyMedian > 0 ? at(0.5) / emptyMedian : 0;
}
BENCHMARK(BM_ScrollTransactionList)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
