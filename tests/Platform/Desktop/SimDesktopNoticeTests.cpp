#include "Platform/Desktop/sim/SimDisplayReconfiguration.h"
#include "Platform/Desktop/sim/SimWakeNotices.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

using Notices = std::vector<DisplayReconfigurationNotice>;

TEST(SimDisplayReconfiguration, AnnouncesEachDisplayBeforeAndAfterTheChangeOnTheObserversQueue)
{
    VirtualScheduler scheduler;
    SimDisplayReconfiguration displays;
    Notices heard;
    auto subscription = displays.observeReconfiguration(
        scheduler.mainQueue(), [&](const DisplayReconfigurationNotice& notice) { heard.push_back(notice); });

    displays.reconfigure({1, 2}, DisplayChangeFlags::modeChanged);
    EXPECT_TRUE(heard.empty());
    scheduler.runUntilIdle();

    const auto begin = DisplayChangeFlags::beginConfiguration;
    EXPECT_EQ(heard, (Notices{{1, begin}, {2, begin}, {1, DisplayChangeFlags::modeChanged},
                              {2, DisplayChangeFlags::modeChanged}}));
    EXPECT_TRUE(heard[0].isBeginConfiguration());
    EXPECT_FALSE(heard[2].isBeginConfiguration());
}

TEST(SimDisplayReconfiguration, EndedObserverHearsNothingMore)
{
    VirtualScheduler scheduler;
    SimDisplayReconfiguration displays;
    int calls = 0;
    auto subscription =
        displays.observeReconfiguration(scheduler.mainQueue(), [&](const DisplayReconfigurationNotice&) { ++calls; });
    displays.reconfigure({1}, DisplayChangeFlags::added);
    subscription.cancel();
    displays.reconfigure({1}, DisplayChangeFlags::removed);
    scheduler.runUntilIdle();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(displays.observerCount(), 0u);
}

TEST(SimWakeNotices, EveryWakeReachesEveryObserverOnItsQueue)
{
    VirtualScheduler scheduler;
    SimWakeNotices power;
    auto queue = scheduler.makeSerialQueue("wake-test");
    int first = 0;
    int second = 0;
    auto one = power.observeDidWake(scheduler.mainQueue(), [&] { ++first; });
    auto two = power.observeDidWake(queue, [&] { ++second; });

    power.wake();
    power.wake();
    EXPECT_EQ(first + second, 0);
    scheduler.runUntilIdle();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 2);

    two.cancel();
    power.wake();
    scheduler.runUntilIdle();
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 2);
}

TEST(SimWakeNotices, SubscriptionMayOutliveTheNotices)
{
    VirtualScheduler scheduler;
    Subscription subscription;
    {
        SimWakeNotices power;
        subscription = power.observeDidWake(scheduler.mainQueue(), [] {});
    }
    subscription.cancel();
}

} // namespace
} // namespace platform
