// One frame of the number-draw game area during the dice reveal, headless: 93 touchpad buttons,
// six dice in flight, the whole main screen behind them.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "screens/bench/RevealScene.h"

namespace {

void BM_RevealFrameHeadless(benchmark::State& state) {
    const char* assets = std::getenv("VANDREL_ASSETS");
    bench::RevealScene scene(assets ? assets : VANDREL_ASSETS_FALLBACK, nullptr);
    if (scene.TouchpadButtons() != 93 || scene.InFlight() != 6) {
        state.SkipWithError("the reveal is not as described");
        return;
    }
    for (auto _ : state) scene.Frame();
    state.counters["touchpad_buttons"] = static_cast<double>(scene.TouchpadButtons());
    state.counters["dice_in_flight"] = scene.InFlight();
}
BENCHMARK(BM_RevealFrameHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
