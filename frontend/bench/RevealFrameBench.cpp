// Frame time of the number-draw game area during the dice reveal in the real window under a
// private Xvfb (SDL's software renderer; CPU of the frame loop's thread, render and present
// included): 93 touchpad buttons, six dice in flight, the whole main screen behind them; as
// served (a frame equal to the one shown is skipped) and redrawn every frame.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/Log.h"
#include "frontend/Frontend.h"
#include "frontend/SdlRenderer.h"
#include "frontend/SdlWindow.h"
#include "frontend/bench/FrameReport.h"
#include "screens/bench/RevealScene.h"
#include "testkit/XvfbDisplay.h"

namespace {

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void BM_RevealFrameInWindow(benchmark::State& state) {
    engine::Log::Shared().SetEcho(false);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    static testkit::XvfbDisplay display(1080, 1920);
    if (!display.Running()) {
        state.SkipWithError(display.Error().c_str());
        return;
    }
    const char* assetsEnv = std::getenv("VANDREL_ASSETS");
    const std::string assets = assetsEnv ? assetsEnv : VANDREL_ASSETS_FALLBACK;
    frontend::FrontendOptions options;
    options.window.width = 540;
    options.window.height = 960;
    options.window.vsync = false;
    options.window.renderDriver = "software";
    options.assets = assets;
    std::string error;
    auto window = frontend::Frontend::Open(options, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    bench::RevealScene scene(
        assets, [&](engine::Engine& game) { window->Attach(game); }, &window->Audio());
    if (scene.TouchpadButtons() != 93 || scene.InFlight() != 6) {
        state.SkipWithError("the reveal is not as described");
        return;
    }
    // Redrawn: every frame drawn whole, as if it differed from the one shown (the cost without
    // the skipping of unchanged frames).
    const bool redraw = state.range(0) != 0;
    std::vector<bench::Frame> frames;
    for (long i = 0; i < static_cast<long>(state.max_iterations); ++i) {
        if (redraw) window->Renderer().Invalidate();
        const double start = ThreadSeconds();
        scene.Frame();
        frames.push_back({ThreadSeconds() - start, window->Renderer().LastStats().drawn});
    }
    bench::ReportFrames(state, frames);
    state.counters["dice_in_flight"] = scene.InFlight();
    state.SetLabel(window->Window().RendererName());
}
BENCHMARK(BM_RevealFrameInWindow)
    ->ArgName("redraw")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

}  // namespace
