#pragma once

// Frame times of a benchmark run as its counters, in milliseconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace bench {

struct Frame {
    double seconds = 0;  // CPU of the frame loop's thread, drawing and presenting included
    bool drawn = true;   // false: it equalled the frame on the screen, so it was neither drawn nor shown
};

// The median and the 99th percentile as the counters `<prefix>median_ms` and `<prefix>p99_ms`.
inline void Percentiles(benchmark::State& state, std::vector<double> seconds, const std::string& prefix = "") {
    if (seconds.empty()) return;
    std::sort(seconds.begin(), seconds.end());
    const auto at = [&](double q) {
        return seconds[std::min(seconds.size() - 1, static_cast<std::size_t>(q * static_cast<double>(seconds.size())))];
    };
    state.counters[prefix + "median_ms"] = at(0.5) * 1e3;
    state.counters[prefix + "p99_ms"] = at(0.99) * 1e3;
}

// Each frame as one iteration's time (the benchmark uses manual time), and as counters: the
// median and 99th percentile of every frame, the mean (what the run cost a frame on average), the
// share of frames drawn and the median of those drawn (what a frame costs when it has to be).
inline void ReportFrames(benchmark::State& state, const std::vector<Frame>& frames) {
    if (frames.empty()) return;
    std::size_t i = 0;
    for (auto _ : state) state.SetIterationTime(frames[std::min(i++, frames.size() - 1)].seconds);
    std::vector<double> all, drawn;
    for (const Frame& f : frames) {
        all.push_back(f.seconds);
        if (f.drawn) drawn.push_back(f.seconds);
    }
    Percentiles(state, all);
    Percentiles(state, drawn, "drawn_");
    state.counters["mean_ms"] = std::accumulate(all.begin(), all.end(), 0.0) / static_cast<double>(all.size()) * 1e3;
    state.counters["drawn"] = static_cast<double>(drawn.size()) / static_cast<double>(all.size());
}

}  // namespace bench
