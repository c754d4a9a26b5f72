// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/sim/SimDisplayList.h"
#include "Platform/Desktop/sim/SimDisplayReconfiguration.h"
#include "Platform/Desktop/sim/SimWakeNotices.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <memory>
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

    // Two displays make four notices: first the beginning for 1 and 2, then the change itself for
    // 1 and 2. They are grouped by phase, not by display.
    displays.reconfigure({1, 2}, DisplayChangeFlags::modeChanged);
    // The call only queues the notices; the handler runs when the scheduler does.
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
    // Cancelled between the two changes and before the queue ran. The first change is already
    // waiting by then, so a count of 0 shows that cancelling drops queued notices as well as later
    // ones.
    subscription.cancel();
    displays.reconfigure({1}, DisplayChangeFlags::removed);
    scheduler.runUntilIdle();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(displays.observerCount(), 0u);
}

TEST(SimDisplayList, DisplaysComeAndGoInTheListAndAreAnnouncedAsTheyDo)
{
    VirtualScheduler scheduler;
    SimDisplayList displays;
    Notices heard;
    auto subscription = displays.observeReconfiguration(
        scheduler.mainQueue(), [&](const DisplayReconfigurationNotice& notice) { heard.push_back(notice); });
    const auto begin = DisplayChangeFlags::beginConfiguration;
    // A display to the right, beginning at x = 1440, with a visible frame 25 points lower than its
    // full 800 and a scale of 2, so that each field differs from a plain default.
    const DisplayScreen side{7, {1440, 0, 1280, 800}, {1440, 0, 1280, 775}, 2};
    // No id, and a negative origin: 1024 points wide from x = -1024, it ends where x = 0 begins.
    const DisplayScreen unnamed{std::nullopt, {-1024, 0, 1024, 768}, {-1024, 0, 1024, 768}, 1};

    displays.addScreen(side);
    displays.addScreen(unnamed);
    // The list starts out with one default display, to which the two are added in order.
    ASSERT_EQ(displays.screens().size(), 3u);
    EXPECT_EQ(displays.screens()[1], side);
    EXPECT_EQ(displays.screens()[2], unnamed);
    scheduler.runUntilIdle();
    // A display without a number cannot be named to anyone.
    EXPECT_EQ(heard, (Notices{{7, begin}, {7, DisplayChangeFlags::added}}));

    heard.clear();
    displays.removeScreen(7);
    EXPECT_EQ(displays.mainScreen()->id, SimDisplayList::defaultDisplayID);
    // What the desktop keeps for itself changes no arrangement.
    auto moved = displays.screens();
    // Only the visible frame changes in the first setScreens() call, so it must announce nothing.
    // The new width in the second changes the frame itself and yields the beginning and
    // modeChanged for display 1.
    moved[0].visibleFrame.height = 875;
    displays.setScreens(moved);
    moved[0].frame.width = 1680;
    displays.setScreens(moved);
    scheduler.runUntilIdle();
    EXPECT_EQ(heard, (Notices{{7, begin}, {7, DisplayChangeFlags::removed}, {1, begin},
                              {1, DisplayChangeFlags::modeChanged}}));
    // Display 7 has already been removed, and moved[0] carries an id the list already holds; both
    // are refused by throwing.
    EXPECT_THROW(displays.removeScreen(7), std::invalid_argument);
    EXPECT_THROW(displays.addScreen(moved[0]), std::invalid_argument);
}

TEST(SimWakeNotices, EveryWakeReachesEveryObserverOnItsQueue)
{
    VirtualScheduler scheduler;
    SimWakeNotices power;
    // A second queue shows that each observer is served on the queue it named; runUntilIdle()
    // works through both.
    auto queue = scheduler.makeSerialQueue("wake-test");
    int first = 0;
    int second = 0;
    auto one = power.observeDidWake(scheduler.mainQueue(), [&] { ++first; });
    auto two = power.observeDidWake(queue, [&] { ++second; });

    power.wake();
    power.wake();
    // Neither counter has moved, since wake() only queues the calls. Afterwards each observer has
    // been called twice, once per wake, with no merging.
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

// A wake queued while the notices lived still arrives after they went, and
// then nothing holds the observer any more; cancelling later is harmless.
TEST(SimWakeNotices, SubscriptionMayOutliveTheNotices)
{
    // Declared outside the inner block, so the queue outlives the notices and can still run the
    // wake they left on it.
    VirtualScheduler scheduler;
    // The handler holds a copy of this pointer, so its use count tells whether the handler still
    // exists: back at 1, only the test holds it.
    const auto wakes = std::make_shared<int>(0);
    Subscription subscription;
    {
        SimWakeNotices power;
        subscription = power.observeDidWake(scheduler.mainQueue(), [wakes] { ++*wakes; });
        power.wake();
    }
    // The end of the notices does not end the subscription; it counts as active until it is
    // cancelled.
    EXPECT_TRUE(subscription.isActive());
    scheduler.runUntilIdle();
    EXPECT_EQ(*wakes, 1);
    EXPECT_EQ(wakes.use_count(), 1) << "the observer went with the notices and their queued wake";
    subscription.cancel();
    EXPECT_FALSE(subscription.isActive());
}

} // namespace
} // namespace platform
