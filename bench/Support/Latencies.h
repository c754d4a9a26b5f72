// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tervalin::bench {

// The benchmarks that time each run on their own (against a real X server,
// say) report what they measured through these.

// The value at `fraction` (0 to 1) of the sorted values, interpolated
// between the two nearest; `values` must not be empty.
inline double percentileOf(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const double rank = fraction * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    const auto above = static_cast<std::size_t>(std::ceil(rank));
    return values[below] + (values[above] - values[below]) * (rank - static_cast<double>(below));
}

// The median, the 90th percentile, the best and the worst of `milliseconds`
// as the benchmark's counters.
inline void reportMilliseconds(benchmark::State& state, const std::vector<double>& milliseconds)
{
    state.counters["median_ms"] = percentileOf(milliseconds, 0.5);
    state.counters["p90_ms"] = percentileOf(milliseconds, 0.9);
    state.counters["min_ms"] = *std::min_element(milliseconds.begin(), milliseconds.end());
    state.counters["max_ms"] = *std::max_element(milliseconds.begin(), milliseconds.end());
}

} // namespace tervalin::bench
