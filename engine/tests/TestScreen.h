#pragma once

#include <memory>

#include "engine/Engine.h"
#include "engine/services/Log.h"

namespace engine::test {

// An engine on the virtual clock with an empty main screen; objects built in a test wake at once.
struct TestScreen {
    explicit TestScreen(ScreenBuilder builder = nullptr) {
        log.SetEcho(false);
        Services s;
        s.log = &log;
        engine = std::make_unique<Engine>(s, std::move(builder));
    }
    Engine& E() { return *engine; }
    Screen& S() { return engine->MainScreen(); }
    GameObject& Root() { return engine->MainScreen().Root(); }
    void Step(int n = 1) { engine->Step(n); }
    HeadlessAudio& Recorder() { return *engine->Recorder(); }

    Log log;
    std::unique_ptr<Engine> engine;
};

}  // namespace engine::test
