#pragma once

#include <cmath>

#include <chrono>
#include <cstdint>

namespace engine {

// Frame time of the running engine; written by Engine::Frame only (one thread).
struct Time {
    static inline double time = 0;         // seconds since the engine started, at this frame
    static inline float deltaTime = 0;     // seconds since the previous frame
    static inline int64_t frameCount = 0;  // frames run so far; 0 before the first frame
};

// Source of frame times: real in the window, virtual under the driver and in tests.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the clock was made.
    virtual double Now() const = 0;
    virtual bool IsVirtual() const = 0;
};

class RealClock final : public Clock {
public:
    RealClock() : start(std::chrono::steady_clock::now()) {}
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    bool IsVirtual() const override { return false; }

private:
    std::chrono::steady_clock::time_point start;
};

// Counts whole frames so that time stays exact (frames / rate) however long a run lasts.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(int framesPerSecond = 60) : rate(framesPerSecond) {}
    double Now() const override { return static_cast<double>(frames) / rate; }
    bool IsVirtual() const override { return true; }
    void AdvanceFrame() { ++frames; }
    // Goes on from a moment reached otherwise (a spell of real time).
    void Resume(double seconds) { frames = static_cast<int64_t>(std::llround(seconds * rate)); }
    double FrameSeconds() const { return 1.0 / rate; }

private:
    int rate;
    int64_t frames = 0;
};

}  // namespace engine
