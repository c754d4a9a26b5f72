// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Identifiers/ReferenceDate.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace platform {
namespace {

// 2001-01-01T00:00:00Z on the Unix time line.
constexpr std::chrono::sys_seconds referenceDate{std::chrono::seconds{978'307'200}};

// Far enough from the reference date that reference + offset still fits the
// wall clock's signed 64-bit nanosecond count on either side.
constexpr double largestOffsetSeconds = 8.0e9;

} // namespace

double secondsSinceReferenceDate(WallTime time)
{
    return std::chrono::duration<double>(time - referenceDate).count();
}

WallTime wallTimeFromReferenceSeconds(double seconds)
{
    if (!std::isfinite(seconds) || std::fabs(seconds) > largestOffsetSeconds)
        throw std::out_of_range("reference-date seconds out of range");
    const auto offset = std::chrono::nanoseconds{static_cast<std::int64_t>(std::llround(seconds * 1e9))};
    return std::chrono::time_point_cast<WallClock::duration>(referenceDate + offset);
}

} // namespace platform
