#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/Renderer.h"
#include "engine/Screen.h"
#include "engine/ScreenFactory.h"
#include "engine/Services.h"
#include "engine/SoundSwitch.h"
#include "engine/Task.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/services/DisplayChoices.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Log;

struct EngineOptions {
    bool virtualTime = true;        // the driver and tests; the window runs on real time
    bool waitForTransfers = false;  // driver: each frame waits for the transfers in flight
    int framesPerSecond = 60;
};

// The frame loop. One frame, in order: finished network transfers, input, behaviours' Start
// and Update, due timed tasks, tweens, end-of-frame waits, deferred destroys, reload, render.
class Engine {
public:
    Engine(Services services, ScreenBuilder builder, EngineOptions options = {});
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // The engine whose frame loop runs on this thread (the last one made).
    static Engine* Current();

    engine::Services services;
    Screen& MainScreen() { return *screen; }
    TaskScheduler& Tasks() { return tasks; }
    TweenManager& TweenSet() { return tweens; }
    EventSystem& Events() { return eventSystem; }
    AudioBackend& Audio() { return *services.audio; }
    // The built-in recorder when the app gave no audio backend; else null.
    HeadlessAudio* Recorder() { return ownAudio.get(); }
    void SetRenderer(Renderer* r) { renderer = r ? r : &nullRenderer; }

    // Runs first in every frame: a window pumps its events here and queues them on Input.
    Event<> beforeFrame;
    // The window's say between frames of the real-time loop: true while nothing of it is seen
    // (minimised, hidden), when frames come ten times a second; and its wait, which ends early
    // when an event arrives. Unset: always seen, and a plain sleep.
    std::function<bool()> unseen;
    std::function<void(std::chrono::steady_clock::time_point)> waitUntil;

    void Frame();
    void Step(int frames);
    // Frames of 1/60 s until seconds of virtual time have passed (at least one frame when > 0).
    void Advance(double seconds);
    // Real-time loop at up to 60 frames a second until Quit() or stopFlag.
    void RunRealTime(const std::atomic<bool>* stopFlag = nullptr);
    // A spell of the real-time loop from a virtual-time run (the driver measuring a screen as
    // a player leaves it): virtual time goes on afterwards from where the spell ended.
    void RunRealTimeFor(double seconds);
    // The application asks to end. Quit behaviours hear OnApplicationQuit when it shuts down.
    void Quit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }
    void Shutdown();

    double FrameSeconds() const { return 1.0 / options.framesPerSecond; }
    const EngineOptions& Options() const { return options; }
    // Addresses opened in the device browser, oldest first; the device service records here.
    void OpenURL(const std::string& url) { openedUrls.push_back(url); }
    const std::vector<std::string>& OpenedUrls() const { return openedUrls; }

private:
    EngineOptions options;
    ScreenBuilder builder;
    std::unique_ptr<HeadlessAudio> ownAudio;
    std::unique_ptr<FixedSoundSwitch> ownSound;
    std::unique_ptr<DisplayChoices> ownDisplay;
    TaskScheduler tasks;
    TweenManager tweens;
    EventSystem eventSystem;
    NullRenderer nullRenderer;
    Renderer* renderer = &nullRenderer;
    VirtualClock virtualClock;
    RealClock realClock;
    double lastRealTime = 0;
    double time = 0;
    int64_t frameCount = 0;
    bool quitRequested = false;
    bool shutDown = false;
    std::vector<std::string> openedUrls;
    Engine* previous = nullptr;
    std::unique_ptr<Screen> screen;
};

}  // namespace engine
