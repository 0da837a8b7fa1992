// From process start to the first frame in a window under a private Xvfb: a bare SDL window (one
// cleared frame presented) against the game's window up to its first frame showing the sign-in
// form (the driver steps it; the game server is a stand-in on loopback that answers at once).
// SDL's software renderer (/0) and the renderer the game picks by itself (/1).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "testkit/ChildProcess.h"
#include "testkit/ScriptedServer.h"
#include "testkit/WindowClient.h"
#include "testkit/XvfbDisplay.h"

namespace {

testkit::XvfbDisplay& Display() {
    static testkit::XvfbDisplay display(1080, 1920);
    return display;
}

void Environment(bool chosen) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("VANDREL_WINDOW_SIZE", "540x960", 1);
    if (chosen) {
        unsetenv("SDL_RENDER_DRIVER");
    } else {
        setenv("SDL_RENDER_DRIVER", "software", 1);
    }
    if (std::getenv("VANDREL_BIN_DIR") == nullptr) setenv("VANDREL_BIN_DIR", VANDREL_BIN_DIR_FALLBACK, 1);
}

void BM_BareSdlWindow(benchmark::State& state) {
    if (!Display().Running()) {
        state.SkipWithError(Display().Error().c_str());
        return;
    }
    Environment(state.range(0) != 0);
    const std::string tool = VANDREL_TOOLS_DIR "/frontend_bare_window";
    const auto log = testkit::FreshFolder("bare-window") / "err";
    for (auto _ : state) {
        testkit::ChildProcess bare(tool, {state.range(0) != 0 ? "chosen" : "software"}, log);
        const auto line = bare.ReadLine(20);
        if (!line || *line != "shown") {
            state.SkipWithError("the bare window did not show");
            return;
        }
        state.PauseTiming();
        bare.WaitExit(5);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareSdlWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_WindowToSignInForm(benchmark::State& state) {
    if (!Display().Running()) {
        state.SkipWithError(Display().Error().c_str());
        return;
    }
    Environment(state.range(0) != 0);
    testkit::ScriptedServer server;
    server.Answer("/admin/api/User/getRemainingTime", R"({"Status":"OK","RemainingTime":"05:00:00"})");
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto folder = testkit::FreshFolder("window-start" + std::to_string(run++));
        state.ResumeTiming();
        auto client = std::make_unique<testkit::WindowClient>(folder, server.Url(), folder / "err");
        bool shown = false;
        for (int frame = 0; frame < 600 && !shown; ++frame) {
            client->Step(1);
            shown = client->OnScreen("UIManager.userPanel") && !client->Visible("UIManager.loadingPanel");
        }
        if (!shown) {
            state.SkipWithError("the sign-in form was not shown");
            return;
        }
        // The way out is not part of the start, as for the bare window.
        state.PauseTiming();
        client->Send(R"({"op":"quit"})");
        client.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WindowToSignInForm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
