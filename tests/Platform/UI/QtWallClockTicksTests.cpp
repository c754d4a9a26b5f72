// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtWallClockTicks.h"

#include "tests/Platform/UI/EventWaiting.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;
using WallClock = std::chrono::system_clock;

TEST(QtWallClockTicksTest, TheNextTickIsTheNextWholePeriodOfTheWallClock)
{
    const WallClock::time_point minute(std::chrono::duration_cast<WallClock::duration>(28'000'000min));
    EXPECT_EQ(QtWallClockTicks::nextTick(minute, 60s), minute + 1min) << "a whole minute ticks at the next one";
    EXPECT_EQ(QtWallClockTicks::nextTick(minute + 1ms, 60s), minute + 1min);
    EXPECT_EQ(QtWallClockTicks::nextTick(minute + 59s + 999ms, 60s), minute + 1min);
    EXPECT_EQ(QtWallClockTicks::nextTick(minute + 17s + 300ms, 1s), minute + 18s);
}

// Ticks come as the wall clock passes each whole period, never before it:
// a clock that shows minutes shows the new one as it begins.
TEST(QtWallClockTicksTest, TicksComeAsTheWallClockPassesEachWholePeriod)
{
    std::vector<WallClock::time_point> ticks;
    const WallClock::time_point first = QtWallClockTicks::nextTick(WallClock::now(), 1s);
    QtWallClockTicks clock(1s, [&] { ticks.push_back(WallClock::now()); });
    ASSERT_TRUE(testing::runEventsUntil([&] { return ticks.size() >= 2; }, 5s));
    EXPECT_GE(ticks[0], first);
    EXPECT_GE(ticks[1], first + 1s);
}

} // namespace
} // namespace platform
