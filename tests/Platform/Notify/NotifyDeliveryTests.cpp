// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Notify/NotifyDelivery.h"
#include "tests/Platform/Notify/NotifyTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Checks what NotifyDelivery::close promises: it waits for a handler running on another thread,
// and it lets go of the handler even when called from within it. The first case needs real
// threads, steered by atomic flags; the second runs on a virtual scheduler and follows the
// handler's lifetime through weak pointers.
TEST(NotifyDelivery, CloseFromAnotherThreadWaitsForTheRunningHandler)
{
    platform::ThreadScheduler scheduler;
    // Held here too: the last release of a queue waits for its running item,
    // which would hide whether close itself waits.
    const auto queue = scheduler.makeSerialQueue("handler");
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    auto delivery = std::make_shared<platform::NotifyDelivery>(queue, [&] {
        started = true;
        // Keeps the handler running until the test releases it; the wait's own deadline lets the
        // test end even if that never happens.
        notify_test::waitUntil([&] { return release.load(); });
        finished = true;
    });
    delivery->deliver();
    // The handler has to be running before close is called, or there would be nothing to wait for.
    ASSERT_TRUE(notify_test::waitUntil([&] { return started.load(); }));

    std::atomic<bool> finishedWhenCloseReturned{false};
    std::thread closer([&] {
        delivery->close();
        // Sampled directly after close returns: a close that did not wait could read false here.
        finishedWhenCloseReturned = finished.load();
    });
    release = true;
    closer.join();
    EXPECT_TRUE(finishedWhenCloseReturned);
}

TEST(NotifyDelivery, ReleasesTheHandlerOnCloseAndAfterClosingFromWithin)
{
    platform::VirtualScheduler scheduler;
    const auto queue = scheduler.makeSerialQueue("handler");

    auto owned = std::make_shared<int>(0);
    std::weak_ptr<int> watch = owned;
    // The move leaves the handler as the sole owner, so the weak pointer expires exactly when the
    // handler is destroyed.
    auto closedOutside = std::make_shared<platform::NotifyDelivery>(queue, [owned = std::move(owned)] {});
    closedOutside->close();
    EXPECT_TRUE(watch.expired());

    auto ownedInside = std::make_shared<int>(0);
    std::weak_ptr<int> watchInside = ownedInside;
    std::shared_ptr<platform::NotifyDelivery> closedInside;
    bool aliveDuringHandler = false;
    closedInside = std::make_shared<platform::NotifyDelivery>(queue, [&, ownedInside = std::move(ownedInside)] {
        closedInside->close();
        // Read after the close: the captures must outlive the rest of the body that is using them,
        // and go only once it has returned.
        aliveDuringHandler = !watchInside.expired();
    });
    closedInside->deliver();
    scheduler.runUntilIdle();
    EXPECT_TRUE(aliveDuringHandler);
    EXPECT_TRUE(watchInside.expired());

    // A closed delivery takes no more work, so nothing is queued.
    closedInside->deliver();
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

} // namespace
