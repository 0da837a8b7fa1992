// One frame of a busy screen: 2,000 objects, 200 running timed tasks, 100 tweens.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/services/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace {

using namespace engine;

// Blinks its object's label: a wait, a change, a frame, as the countdowns and reveals do.
struct Blinker : Behaviour {
    Label* label = nullptr;
    double period = 0.25;
    int ticks = 0;
    void Start() override { StartTask(Run()); }
    Task Run() {
        // The loop has no end, so each Blinker stays one running task through the whole
        // measurement.
        while (true) {
            co_await Wait(period);
            label->text = (++ticks % 2) ? "on" : "off";
            co_await NextFrame();
        }
    }
};

constexpr int kPanels = 20;
constexpr int kPerPanel = 99;  // + the panel: 100 objects each, 2,000 in all
constexpr int kTasks = 200;
constexpr int kTweens = 100;

void BuildBusyScreen(Screen& screen, Services&) {
    // Counts items across panels: the 200 tasks fill panels 0 and 1 (99 each) and the first two
    // items of panel 2.
    int made = 0;
    for (int p = 0; p < kPanels; ++p) {
        GameObject* panel = screen.Root().CreateChild("panel" + std::to_string(p));
        panel->rect.Stretch();
        panel->AddComponent<Image>();
        for (int i = 0; i < kPerPanel; ++i, ++made) {
            GameObject* o = panel->CreateChild("item" + std::to_string(i));
            // Ten columns from x = -405 to 405 and ten rows from y = -700 to 650; item 98 sits at
            // (315, 650).
            o->rect.Place({0.5f, 0.5f}, {static_cast<float>(i % 10) * 90 - 405, static_cast<float>(i / 10) * 150 - 700},
                          {80, 120});
            o->AddComponent<Image>();
            auto* label = o->AddComponent<Label>();
            if (i % 3 == 0) o->AddComponent<Button>();
            if (made < kTasks) {
                auto* b = o->AddComponent<Blinker>();
                b->label = label;
                // Five periods from 0.1 to 0.5 s, so the tasks do not all wake in the same frame.
                b->period = 0.1 + (made % 5) * 0.1;
            }
        }
    }
}

void BM_Frame(benchmark::State& state) {
    // Log and services are declared before the engine, which is thus destroyed while they still
    // exist.
    Log quiet;
    quiet.SetEcho(false);
    Services services;
    services.log = &quiet;
    Engine engine(services, BuildBusyScreen);
    engine.Frame();  // starts every behaviour and task
    int tweened = 0;
    for (int p = 0; p < kPanels && tweened < kTweens; ++p) {
        GameObject* panel = engine.MainScreen().Root().GetChild(static_cast<size_t>(p));
        // Items 0, 10, 20, 30 and 40 of each of the 20 panels give the 100 tweens. Endless loops
        // keep them from finishing during the measurement.
        for (size_t i = 0; i < 5 && tweened < kTweens; ++i, ++tweened) {
            Tweens::Scale(*panel->GetChild(i * 10), {1.1f, 1.1f, 1.1f}, 0.5f).SetLoops(-1, LoopType::Yoyo);
        }
    }
    // A wrong count would time a lighter or heavier frame than the one described, so the run is
    // given up.
    if (engine.TweenSet().Count() != static_cast<size_t>(kTweens) ||
        engine.Tasks().Count() != static_cast<size_t>(kTasks)) {
        state.SkipWithError("the screen is not as described");
        return;
    }
    for (auto _ : state) engine.Frame();
    state.counters["objects"] = kPanels * (kPerPanel + 1);
    // Read after the loop, so they show the load that was still there at the end.
    state.counters["tasks"] = static_cast<double>(engine.Tasks().Count());
    state.counters["tweens"] = static_cast<double>(engine.TweenSet().Count());
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace
