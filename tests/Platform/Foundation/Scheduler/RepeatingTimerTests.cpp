// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

namespace platform {
namespace {

using ::testing::ElementsAre;
using namespace std::chrono_literals;

// Repeating timers run here against a clock that the tests move by hand, which lets tick times be
// compared exactly. A tick closure usually appends the current uptime to the shared list, and
// advancing the scheduler runs every tick that falls due on the way. The subscription returned at
// scheduling has to be held for as long as ticks are wanted, since letting go of it ends the
// timer.
class RepeatingTimerTest : public ::testing::Test {
protected:
    VirtualScheduler scheduler;
    std::shared_ptr<Queue> main = scheduler.mainQueue();
    std::vector<Duration> ticks;
};

TEST_F(RepeatingTimerTest, TicksOncePerIntervalStartingOneIntervalFromNow)
{
    auto timer = scheduler.scheduleRepeating(main, 1s, [&] { ticks.push_back(scheduler.uptime()); });

    scheduler.advance(999ms);
    EXPECT_TRUE(ticks.empty());
    // The clock now stands at 999 + 9501 = 10500 ms: the tenth tick at 10 s has come, the eleventh
    // at 11 s has not.
    scheduler.advance(9501ms);
    EXPECT_EQ(ticks.size(), 10u);
    EXPECT_EQ(ticks.front(), 1s);
    EXPECT_EQ(ticks.back(), 10s);
}

// Timers of one interval started at different moments tick at the same
// moments, so their thread wakes once for them all.
TEST_F(RepeatingTimerTest, TimersOnTheBeatTickTogetherWhenEverTheyStarted)
{
    std::vector<Duration> early, late;
    scheduler.advance(300ms);
    auto first = scheduler.scheduleRepeatingOnTheBeat(main, 1s, [&] { early.push_back(scheduler.uptime()); });
    // The clock reads 1700 ms here. The next beat at 2 s is only 300 ms off, under half the
    // interval, so the second timer waits for 3 s. The first started at 300 ms, 700 ms before its
    // beat, and took it.
    scheduler.advance(1400ms);
    auto second = scheduler.scheduleRepeatingOnTheBeat(main, 1s, [&] { late.push_back(scheduler.uptime()); });
    scheduler.advance(2300ms);

    EXPECT_THAT(early, ElementsAre(1s, 2s, 3s, 4s));
    EXPECT_THAT(late, ElementsAre(3s, 4s)) << "never less than half an interval after its start";
    EXPECT_THROW(scheduler.scheduleRepeatingOnTheBeat(main, 0s, [] {}), std::invalid_argument);
}

TEST_F(RepeatingTimerTest, ReleasingTheSubscriptionStopsTheTicksAndFreesTheTick)
{
    auto captured = std::make_shared<int>(0);
    std::optional<Subscription> timer = scheduler.scheduleRepeating(main, 100ms, [&, captured] { ticks.push_back(scheduler.uptime()); });
    scheduler.advance(250ms);

    timer.reset();
    // While the timer lives, its closure holds a second reference. A count of one proves that the
    // closure itself was destroyed, not merely silenced.
    EXPECT_EQ(captured.use_count(), 1) << "nothing keeps the tick alive once the subscription is gone";
    scheduler.advance(1s);

    EXPECT_THAT(ticks, ElementsAre(100ms, 200ms));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(RepeatingTimerTest, ATickThatCancelsItsOwnTimerFinishesAndIsTheLast)
{
    // Declared before the closure that captures it by reference, because the tick reaches its own
    // timer through this variable.
    Subscription timer;
    bool finished = false;
    timer = scheduler.scheduleRepeating(main, 50ms, [&] {
        ticks.push_back(scheduler.uptime());
        if (ticks.size() == 3) {
            timer.cancel();
            finished = true;
        }
    });

    scheduler.advance(1s);
    EXPECT_THAT(ticks, ElementsAre(50ms, 100ms, 150ms));
    EXPECT_TRUE(finished);
    EXPECT_FALSE(timer.isActive());
}

TEST_F(RepeatingTimerTest, TicksRunOnTheGivenQueue)
{
    auto serial = scheduler.makeSerialQueue("ticker");
    std::vector<bool> onSerial;
    auto timer = scheduler.scheduleRepeating(serial, 10ms, [&] { onSerial.push_back(serial->isCurrent()); });
    scheduler.advance(30ms);
    EXPECT_THAT(onSerial, ElementsAre(true, true, true));
}

TEST_F(RepeatingTimerTest, IntervalMustBePositive)
{
    EXPECT_THROW(scheduler.scheduleRepeating(main, 0s, [] {}), std::invalid_argument);
    EXPECT_THROW(scheduler.scheduleRepeating(main, -1s, [] {}), std::invalid_argument);
    EXPECT_THROW(scheduler.scheduleRepeating(nullptr, 1s, [] {}), std::invalid_argument);
}

} // namespace
} // namespace platform
