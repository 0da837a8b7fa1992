#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testkit {

// Runs `step` (a frame of the engine under test) until `done` holds or `seconds` of real time
// have passed, pausing a millisecond between steps so that loopback answers can arrive.
// True when `done` holds.
inline bool StepUntil(const std::function<bool()>& done, const std::function<void()>& step, double seconds = 5) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < until) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

}  // namespace testkit
