#pragma once
// The p50 and p99 counters of a benchmark that timed each frame itself, in
// microseconds; nothing is set when no frame was timed. Header-only: only
// the benchmark programs include it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace test {

inline void ReportFramePercentiles(benchmark::State &state, std::vector<double> &micros)
{
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["p50_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
}

} // namespace test
