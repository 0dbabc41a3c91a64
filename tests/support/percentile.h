#pragma once
// The p-th percentile of a benchmark's per-frame times (0 for none).
// Header-only.
#include "zul/types.h"

#include <algorithm>
#include <vector>

namespace test {

inline double Percentile(std::vector<double> times, u32 percent)
{
    if (times.empty()) {
        return 0;
    }
    std::sort(times.begin(), times.end());
    return times[std::min(times.size() - 1, times.size() * percent / 100)];
}

} // namespace test
