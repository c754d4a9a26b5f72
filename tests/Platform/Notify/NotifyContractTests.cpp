// SPDX-License-Identifier: GPL-3.0-or-later
// The rules every Notify backend keeps, run against the in-memory one and the
// Linux one alike. Two instances stand for two processes of one user.

#include "Platform/Foundation/RuntimeDirectory/RuntimeDirectory.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Notify/linux/LinuxNotify.h"
#include "Platform/Notify/sim/SimNotify.h"
#include "tests/Platform/Notify/NotifyTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Runs each test once per backend through a fixture that holds two Notify instances joined by a
// shared bus or directory. Handlers under test are queued on a virtual scheduler, so a post that
// has arrived stays a pending item until the test runs the queue, and arrival can be checked apart
// from the call. Each instance also has a probe handler on a second scheduler, and posts to the
// probe name show when earlier posts have gone through. A test that expects a delivery waits for
// it to be queued, then settles and runs the queue before it reads its counter.
enum class Backend { sim, unixSockets };

// GoogleTest puts this suffix into the test names, so the two must differ and hold only characters
// it accepts there.
std::string backendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::sim ? "Sim" : "Linux";
}

const std::string probeName = "com.caldremon.tervalin.test.probe";

class NotifyContractTest : public ::testing::TestWithParam<Backend> {
protected:
    // The probe is declared after the instance it is registered with, so it is destroyed first.
    struct Process {
        std::unique_ptr<platform::Notify> notify;
        platform::Subscription probe;
    };

    void SetUp() override
    {
        first_ = startProcess();
        second_ = startProcess();
    }

    std::unique_ptr<Process> startProcess()
    {
        auto process = std::make_unique<Process>();
        // What makes two instances hear each other is what they share: the one bus_ object here,
        // the same runtime directory in the other branch.
        if (GetParam() == Backend::sim)
            process->notify = std::make_unique<platform::SimNotify>(bus_);
        else
            process->notify = std::make_unique<platform::LinuxNotify>(platform::userRuntimeDirectory(directory_.path()));
        // The probe has its own scheduler so that its deliveries never show up in
        // scheduler_.pendingCount(), which the tests compare. Its handler is empty because only
        // the queued item matters.
        process->probe = process->notify->registerHandler(probeName, probeScheduler_.makeSerialQueue("probe"), [] {});
        return process;
    }

    platform::Notify& first() { return *first_->notify; }
    platform::Notify& second() { return *second_->notify; }

    // A handler on the test's virtual queue that counts its calls.
    platform::Subscription countCalls(platform::Notify& notify, const std::string& name, int& calls)
    {
        return notify.registerHandler(name, queue_, [&calls] { ++calls; });
    }

    // The count is a lower bound: a surplus delivery does not fail here but in the call counter,
    // once settleAndRun has run everything.
    bool waitForQueued(std::size_t count)
    {
        return notify_test::waitUntil([&] { return scheduler_.pendingCount() >= count; });
    }

    // Returns once every live process has handled all posts made so far: a
    // probe post goes out after them, and the second round proves that each
    // receiver finished the batch in which it saw the first.
    void settle()
    {
        // Every live process has one probe registration, so a round queues one item for each: 2
        // normally, 1 after a test has reset first_.
        std::size_t live = (first_ ? 1 : 0) + (second_ ? 1 : 0);
        for (int round = 0; round < 2; ++round) {
            (first_ ? first() : second()).post(probeName);
            // A fatal assertion leaves only settle, not the test that called it.
            ASSERT_TRUE(notify_test::waitUntil([&] { return probeScheduler_.pendingCount() >= live; }));
            // Empties the probe queue, so the next round counts from zero and cannot be satisfied
            // by this round's items.
            probeScheduler_.runUntilIdle();
        }
    }

    // Delivers what is queued; returns once nothing more can arrive.
    void settleAndRun()
    {
        // Settling runs only the probe scheduler. Deliveries to the test's handlers are still
        // pending afterwards, which lets a test look at them before they run.
        settle();
        scheduler_.runUntilIdle();
    }

    // Members are destroyed in reverse order, so both processes go before the schedulers, the bus
    // and the directory they were built on.
    notify_test::TemporaryDirectory directory_;
    std::shared_ptr<platform::SimNotifyBus> bus_ = std::make_shared<platform::SimNotifyBus>();
    platform::VirtualScheduler scheduler_;
    std::shared_ptr<platform::Queue> queue_ = scheduler_.makeSerialQueue("test");
    platform::VirtualScheduler probeScheduler_;
    std::unique_ptr<Process> first_;
    std::unique_ptr<Process> second_;
};

TEST_P(NotifyContractTest, DeliversToThePosterItselfAndToOtherProcesses)
{
    int calls = 0;
    const auto registration = countCalls(first(), "com.caldremon.tervalin.config.didChange", calls);

    first().post("com.caldremon.tervalin.config.didChange");
    ASSERT_TRUE(waitForQueued(1));
    settleAndRun();
    EXPECT_EQ(calls, 1);

    second().post("com.caldremon.tervalin.config.didChange");
    // The first delivery has already run and left the queue, so one pending item is again the new
    // one.
    ASSERT_TRUE(waitForQueued(1));
    settleAndRun();
    EXPECT_EQ(calls, 2);
}

TEST_P(NotifyContractTest, CallsEveryRegistrationForTheName)
{
    int firstA = 0, firstB = 0, secondA = 0;
    const std::vector<platform::Subscription> registrations = [&] {
        std::vector<platform::Subscription> made;
        made.push_back(countCalls(first(), "com.caldremon.tervalin.runtimePause.didChange", firstA));
        made.push_back(countCalls(first(), "com.caldremon.tervalin.runtimePause.didChange", firstB));
        made.push_back(countCalls(second(), "com.caldremon.tervalin.runtimePause.didChange", secondA));
        return made;
    }();

    second().post("com.caldremon.tervalin.runtimePause.didChange");
    // All three registrations share one queue and one name, yet three items are expected: folding
    // works per registration, not per name or queue.
    ASSERT_TRUE(waitForQueued(3));
    settleAndRun();
    EXPECT_EQ(firstA, 1);
    EXPECT_EQ(firstB, 1);
    EXPECT_EQ(secondA, 1);
}

TEST_P(NotifyContractTest, DeliversOnlyTheExactName)
{
    int calls = 0;
    const auto registration = countCalls(first(), "com.caldremon.tervalin.launcher.toggleRequested", calls);

    // Near misses on purpose: one character more, a proper prefix and a change of case, so
    // matching by prefix or without regard to case would be caught.
    for (const char* other : {"com.caldremon.tervalin.launcher.toggleRequestedX", "com.caldremon.tervalin.launcher.toggle",
             "com.caldremon.tervalin.launcher.ToggleRequested", "", "com.caldremon.tervalin.unobserved"})
        second().post(other);
    // There is no delivery to wait for, so only the settling gives the zero below its meaning: the
    // posts have been handled, not merely delayed.
    settleAndRun();
    EXPECT_EQ(calls, 0);

    // Shows that the registration was live all along, so the zero above did not come from a
    // handler that could never be called.
    second().post("com.caldremon.tervalin.launcher.toggleRequested");
    ASSERT_TRUE(waitForQueued(1));
    settleAndRun();
    EXPECT_EQ(calls, 1);
}

TEST_P(NotifyContractTest, FoldsPostsThatArriveBeforeTheHandlerRuns)
{
    int calls = 0;
    const auto registration = countCalls(first(), "com.caldremon.tervalin.screenshot.requested", calls);

    for (int post = 0; post < 5; ++post)
        second().post("com.caldremon.tervalin.screenshot.requested");
    // Settles without running the queue, because the pending count has to be read before the
    // handler empties it: five posts, one item.
    settle();
    EXPECT_EQ(scheduler_.pendingCount(), 1u);
    scheduler_.runUntilIdle();
    EXPECT_EQ(calls, 1);

    // A post after the handler ran is a new call.
    second().post("com.caldremon.tervalin.screenshot.requested");
    ASSERT_TRUE(waitForQueued(1));
    settleAndRun();
    EXPECT_EQ(calls, 2);
}

TEST_P(NotifyContractTest, CancelStopsLaterDeliveries)
{
    int calls = 0;
    auto registration = countCalls(first(), "com.caldremon.tervalin.tray.volumeOSDRequested", calls);
    registration.cancel();

    second().post("com.caldremon.tervalin.tray.volumeOSDRequested");
    settleAndRun();
    EXPECT_EQ(calls, 0);
}

TEST_P(NotifyContractTest, CancelDropsADeliveryAlreadyWaitingOnTheQueue)
{
    int calls = 0;
    auto registration = countCalls(first(), "com.caldremon.tervalin.clipboard.toggleRequested", calls);
    second().post("com.caldremon.tervalin.clipboard.toggleRequested");
    // The delivery must be on the queue before the cancel; otherwise this would repeat the case
    // where the cancel precedes the post.
    ASSERT_TRUE(waitForQueued(1));

    registration.cancel();
    scheduler_.runUntilIdle();
    EXPECT_EQ(calls, 0);
}

TEST_P(NotifyContractTest, AHandlerMayCancelItsOwnRegistration)
{
    int calls = 0;
    // Declared before the registration is made because the handler captures it by reference. The
    // handler runs only inside runUntilIdle, by which time the assignment is done.
    platform::Subscription registration;
    registration = first().registerHandler("com.caldremon.tervalin.activityMonitor.requested", queue_, [&] {
        ++calls;
        registration.cancel();
    });

    second().post("com.caldremon.tervalin.activityMonitor.requested");
    ASSERT_TRUE(waitForQueued(1));
    settleAndRun();
    // Without a working cancel inside the handler this second post would bring the count to 2.
    second().post("com.caldremon.tervalin.activityMonitor.requested");
    settleAndRun();
    EXPECT_EQ(calls, 1);
}

TEST_P(NotifyContractTest, TheEndOfAProcessEndsItsRegistrations)
{
    int calls = 0;
    auto registration = countCalls(first(), "com.caldremon.tervalin.config.didChange", calls);
    // Destroys the backend while the test still holds a subscription from it. From here on settle
    // posts through second() and expects one probe item a round.
    first_.reset();

    second().post("com.caldremon.tervalin.config.didChange");
    settleAndRun();
    EXPECT_EQ(calls, 0);
    registration.cancel(); // outliving its process is harmless
}

INSTANTIATE_TEST_SUITE_P(Backends, NotifyContractTest, ::testing::Values(Backend::sim, Backend::unixSockets), backendName);

} // namespace
