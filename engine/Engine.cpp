#include "engine/Engine.h"

#include <cmath>
#include <thread>

#include "engine/Input.h"
#include "engine/NetworkPump.h"
#include "engine/services/DisplayChoices.h"
#include "engine/services/Log.h"

namespace engine {

namespace {
Engine* current = nullptr;
}

Engine* Engine::Current() { return current; }

Engine::Engine(Services services_, ScreenBuilder builder_, EngineOptions options_)
    : services(services_), options(options_), builder(std::move(builder_)), virtualClock(options_.framesPerSecond) {
    if (!services.log) services.log = &Log::Shared();
    if (!services.audio) {
        ownAudio = std::make_unique<HeadlessAudio>();
        services.audio = ownAudio.get();
    }
    if (!services.sound) {
        ownSound = std::make_unique<FixedSoundSwitch>(true);
        services.sound = ownSound.get();
    }
    if (!services.display) {
        ownDisplay = std::make_unique<DisplayChoices>();
        services.display = ownDisplay.get();
    }
    Log* log = services.log;
    tasks.onError = [log](const std::string& line) { log->Error(line); };
    previous = current;
    current = this;
    Time::time = 0;
    Time::deltaTime = 0;
    Time::frameCount = 0;
    Input::Reset();
    screen = std::make_unique<Screen>(this);
    screen->Build(builder, services);
}

Engine::~Engine() {
    Engine* saved = current;
    current = this;
    Shutdown();
    screen->Teardown();
    screen.reset();
    tasks.CancelAll();
    current = saved == this ? previous : saved;
}

void Engine::Shutdown() {
    if (shutDown) return;
    shutDown = true;
    screen->ApplicationQuit();
}

void Engine::Frame() {
    current = this;
    beforeFrame.Invoke();
    ++frameCount;
    float dt;
    if (options.virtualTime) {
        virtualClock.AdvanceFrame();
        time = virtualClock.Now();
        dt = static_cast<float>(virtualClock.FrameSeconds());
    } else {
        const double now = realClock.Now();
        // A stall (a dragged window, a debugger) counts as one long frame, not a jump.
        dt = static_cast<float>(std::clamp(now - lastRealTime, 0.0, 0.1));
        lastRealTime = now;
        time += dt;
    }
    Time::time = time;
    Time::deltaTime = dt;
    Time::frameCount = frameCount;
    tasks.SetFrame(frameCount, time);

    // Transfers are collected before input, so a request that a press sends is answered in the
    // next frame, never in the frame that sent it (the driver promises scripts that order).
    if (services.network) services.network->Poll(options.waitForTransfers);
    // Start runs before the frame's input so handlers wired there see this frame's presses.
    screen->RunStarts();
    Input::BeginFrame();
    eventSystem.Process(*screen);
    eventSystem.ProcessKeys(*screen);
    tasks.Sweep();
    screen->RunUpdates();
    tasks.RunDue();
    tweens.Update(time);
    tasks.RunEndOfFrame();
    screen->FlushDestroys();
    if (screen->ReloadRequested()) screen->Reload(builder, services);
    renderer->Render(*screen);
}

void Engine::Step(int frames) {
    for (int i = 0; i < frames; ++i) Frame();
}

void Engine::Advance(double seconds) {
    if (seconds <= 0) return;
    const int frames = std::max(1, static_cast<int>(std::ceil(seconds * options.framesPerSecond - 1e-6)));
    Step(frames);
}

void Engine::RunRealTimeFor(double seconds) {
    const EngineOptions saved = options;
    options.virtualTime = false;
    options.waitForTransfers = false;
    std::atomic<bool> stop{false};
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(std::max(0.0, seconds)));
    Connection ticket = beforeFrame += [&] {
        if (std::chrono::steady_clock::now() >= deadline) stop = true;
    };
    RunRealTime(&stop);
    ticket.Disconnect();
    options = saved;
    virtualClock.Resume(time);
}

void Engine::RunRealTime(const std::atomic<bool>* stopFlag) {
    using Steady = std::chrono::steady_clock;
    const auto frame = std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(FrameSeconds()));
    lastRealTime = realClock.Now();
    auto next = Steady::now();
    const auto away = std::chrono::duration_cast<Steady::duration>(std::chrono::milliseconds(100));
    while (!quitRequested && !(stopFlag && stopFlag->load())) {
        Frame();
        next += unseen && unseen() ? away : frame;
        const auto now = Steady::now();
        if (next < now) next = now;  // behind: do not try to catch up
        if (waitUntil) {
            waitUntil(next);
        } else {
            std::this_thread::sleep_until(next);
        }
    }
}

}  // namespace engine
