#pragma once
// Times each of `steps` frames per benchmark iteration and reports their
// mean and 95th percentile in milliseconds ("frame_mean_ms",
// "frame_p95_ms"), to set beside the 16 ms budget.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace KitBench {

template <class Frame>
void timeFrames(benchmark::State& state, int steps, Frame&& frame)
{
    std::vector<double> frames;
    for (auto _ : state) {
        for (int i = 0; i < steps; ++i) {
            auto start = std::chrono::steady_clock::now();
            frame();
            frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    if (!frames.empty()) {
        std::sort(frames.begin(), frames.end());
        double sum = 0;
        for (double f : frames)
            sum += f;
        state.counters["frame_mean_ms"] = sum / double(frames.size());
        state.counters["frame_p95_ms"] = frames[std::min(frames.size() - 1, size_t(double(frames.size()) * 0.95))];
    }
    state.SetItemsProcessed(state.iterations() * steps);
}

} // namespace KitBench
