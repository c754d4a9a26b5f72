// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace tervalin::app {

// Growth of a cumulative counter; 0 when it went back (a disk detached, an
// interface reset, a counter wrapped), never a huge unsigned difference.
std::uint64_t counterGrowth(std::uint64_t previous, std::uint64_t current);

// Growth per second over `seconds`; 0 for a period that is not positive.
double counterRate(std::uint64_t previous, std::uint64_t current, double seconds);

// A share in percent clamped to 0 … 100; 0 for a whole that is not positive.
double clampedPercent(double part, double whole);

} // namespace tervalin::app
