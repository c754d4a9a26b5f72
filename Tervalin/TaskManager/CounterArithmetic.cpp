// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/CounterArithmetic.h"

#include <algorithm>

namespace tervalin::app {

// Turns cumulative counters and partial amounts into rates and percentages, with counterRate
// building on counterGrowth.
std::uint64_t counterGrowth(std::uint64_t previous, std::uint64_t current)
{
    return current >= previous ? current - previous : 0;
}

double counterRate(std::uint64_t previous, std::uint64_t current, double seconds)
{
    // Written as a negation so that a NaN period also gives 0; seconds <= 0 would let it through.
    if (!(seconds > 0))
        return 0;
    return static_cast<double>(counterGrowth(previous, current)) / seconds;
}

double clampedPercent(double part, double whole)
{
    if (!(whole > 0))
        return 0;
    return std::clamp(part / whole * 100.0, 0.0, 100.0);
}

} // namespace tervalin::app
