// From process start to a usable sign-in form (shown, the loading overlay down), headless,
// against a game server stand-in on loopback. Each iteration is one fresh first run.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "testkit/DriverClient.h"
#include "testkit/ScriptedServer.h"

namespace {

void BM_StartupToSignInForm(benchmark::State& state) {
    // The binaries of the tree this benchmark was built in, wherever it is run from.
    if (std::getenv("VANDREL_BIN_DIR") == nullptr) setenv("VANDREL_BIN_DIR", VANDREL_BIN_DIR_FALLBACK, 1);
    testkit::ScriptedServer server;
    server.Answer("/admin/api/User/getRemainingTime", R"({"Status":"OK","RemainingTime":"05:00:00"})");
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto folder = testkit::FreshFolder("start" + std::to_string(run++));
        testkit::DriverClient::Options options;
        options.dataDir = folder;
        options.server = server.Url();
        state.ResumeTiming();

        testkit::DriverClient client(options);
        bool shown = false;
        for (int frame = 0; frame < 600 && !shown; ++frame) {
            client.Step(1);
            shown = client.OnScreen("UIManager.userPanel") && !client.LoadingShown();
        }
        if (!shown) state.SkipWithError("the sign-in form was not shown");

        state.PauseTiming();
        client.Quit();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToSignInForm)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
