// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelPermissions/PermissionMonitor.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace vantrel::permissions {
namespace {

using platform::seconds;
constexpr auto granted = PermissionGrantStatus::granted;
constexpr auto missing = PermissionGrantStatus::missing;

// Answers with whatever the test last set and counts every call.
class ScriptedProvider final : public PermissionProviding {
public:
    // The arguments are positional; the third is screenRecording.
    PermissionSnapshot answer{missing, missing, missing};
    // The tests read the monitor's refreshes from this count: one at creation, one for each
    // accepted start(), one per tick and one per request().
    int snapshotCalls = 0;
    std::vector<VantrelPermission> requests;
    std::vector<VantrelPermission> openedSettings;
    // Applied by request(), as a user accepting the prompt would.
    PermissionSnapshot answerAfterRequest{missing, missing, granted};

    PermissionSnapshot currentSnapshot() override
    {
        ++snapshotCalls;
        return answer;
    }
    void request(VantrelPermission permission) override
    {
        requests.push_back(permission);
        // Changes the answer within the call, so a refresh made right after it sees a new snapshot
        // without the test's help.
        answer = answerAfterRequest;
    }
    void openSettings(VantrelPermission permission) override { openedSettings.push_back(permission); }
};

// Each publication, with what snapshot() still held when it was announced.
struct Publication {
    PermissionSnapshot oldValue;
    PermissionSnapshot newValue;
    platform::Duration at;
};

// Runs a monitor on virtual time against the scripted provider. A test sets the provider's answer,
// advances the scheduler, and then checks the provider's call count and the recorded publications.
// Nothing polls until the test calls start(). Members are destroyed in reverse order, so the
// subscription goes before the monitor, and the monitor before the provider and scheduler it was
// given.
class PermissionMonitorTest : public ::testing::Test {
protected:
    // Call it after setting the provider's first answer, because creation already takes a
    // snapshot. The subscription comes later, so that first snapshot is not recorded.
    void makeMonitor()
    {
        monitor = std::make_unique<PermissionMonitor>(provider, scheduler);
        // The monitor stores a snapshot before it publishes it: the old one
        // is the one published (or started with) before.
        subscription = monitor->observeSnapshot(
            [this, before = monitor->snapshot()](const PermissionSnapshot& newValue) mutable {
                EXPECT_EQ(monitor->snapshot(), newValue) << "stored before it is told";
                // exchange() yields the previous snapshot and keeps the new one for next time,
                // which is why the lambda is mutable.
                publications.push_back({std::exchange(before, newValue), newValue, scheduler.uptime()});
            });
    }

    platform::VirtualScheduler scheduler;
    std::shared_ptr<ScriptedProvider> provider = std::make_shared<ScriptedProvider>();
    std::unique_ptr<PermissionMonitor> monitor;
    platform::Subscription subscription;
    std::vector<Publication> publications;
};

TEST_F(PermissionMonitorTest, TakesTheProvidersSnapshotAtCreationWithoutPublishingOrPolling)
{
    provider->answer = PermissionSnapshot(missing, missing, granted);
    makeMonitor();
    EXPECT_EQ(monitor->snapshot().screenRecording, granted);

    // The answer differs from the stored one, so any poll during the next 60 s would show up as a
    // publication as well as a call.
    provider->answer = PermissionSnapshot(missing, missing, missing);
    scheduler.advance(seconds(60));
    EXPECT_EQ(provider->snapshotCalls, 1);
    EXPECT_TRUE(publications.empty());
}

TEST_F(PermissionMonitorTest, AnUnchangedAnswerIsNeverPublishedHoweverLongItPolls)
{
    makeMonitor();
    monitor->start(seconds(1.0));
    scheduler.advance(seconds(3600));
    // One call at creation, one in start(), then a tick for each of the 3600 seconds.
    EXPECT_EQ(provider->snapshotCalls, 1 + 1 + 3600);
    EXPECT_TRUE(publications.empty());
}

TEST_F(PermissionMonitorTest, AChangeBetweenTicksIsPublishedOnceAtTheNextTick)
{
    makeMonitor();
    monitor->start(seconds(1.0));
    // Ticks have run at 1 s and 2 s; the change falls halfway to the third.
    scheduler.advance(seconds(2.5));
    provider->answer = PermissionSnapshot(missing, missing, granted);

    // Now at 2.9 s, just short of the tick that will notice it.
    scheduler.advance(seconds(0.4));
    EXPECT_TRUE(publications.empty());
    // Runs to 7.9 s, so the ticks at 4 to 7 s see the same answer again and must add nothing to
    // the one publication at 3 s.
    scheduler.advance(seconds(5));

    ASSERT_EQ(publications.size(), 1u);
    EXPECT_EQ(publications[0].oldValue, PermissionSnapshot(missing, missing, missing));
    EXPECT_EQ(publications[0].newValue, PermissionSnapshot(missing, missing, granted));
    EXPECT_EQ(publications[0].at, seconds(3.0));
    EXPECT_EQ(monitor->snapshot(), PermissionSnapshot(missing, missing, granted));
}

TEST_F(PermissionMonitorTest, TicksRunOnTheMainQueue)
{
    makeMonitor();
    monitor->start(seconds(1.0));
    // Set after start(), whose own refresh would otherwise take up the change and leave the tick
    // nothing to publish.
    provider->answer = PermissionSnapshot(granted, missing, missing);
    // Starts false, so the test also fails if the observer is never called.
    bool onMainQueue = false;
    auto probe = monitor->observeSnapshot(
        [&](const PermissionSnapshot&) { onMainQueue = scheduler.mainQueue()->isCurrent(); });
    scheduler.advance(seconds(1.0));
    EXPECT_TRUE(onMainQueue);
}

TEST_F(PermissionMonitorTest, StartingAgainRefreshesAndLeavesOneTimerAtTheNewInterval)
{
    makeMonitor();
    monitor->start(seconds(1.0));
    scheduler.advance(seconds(0.5));
    monitor->start(seconds(5.0));
    // Creation and two starts; at 0.5 s the first timer has not ticked yet.
    EXPECT_EQ(provider->snapshotCalls, 3);
    EXPECT_EQ(scheduler.pendingCount(), 1u);

    // From 0.5 s to 10.5 s the new interval ticks at 5.5 s and 10.5 s. A surviving 1 s timer would
    // add ten more calls.
    scheduler.advance(seconds(10.0));
    EXPECT_EQ(provider->snapshotCalls, 3 + 2);
}

TEST_F(PermissionMonitorTest, ANonPositiveIntervalIsRefusedAndKeepsThePollingThatRuns)
{
    makeMonitor();
    monitor->start(seconds(1.0));
    EXPECT_THROW(monitor->start(seconds(0)), std::invalid_argument);
    scheduler.advance(seconds(2.0));
    // Creation, the first start() and the ticks at 1 s and 2 s: the refused start() adds no
    // refresh and leaves the running timer alone.
    EXPECT_EQ(provider->snapshotCalls, 1 + 1 + 2);
}

TEST_F(PermissionMonitorTest, ARequestIsFollowedByAnImmediateRefresh)
{
    makeMonitor();
    monitor->request(VantrelPermission::screenRecording);
    EXPECT_EQ(provider->requests, std::vector{VantrelPermission::screenRecording});
    ASSERT_EQ(publications.size(), 1u);
    EXPECT_EQ(publications[0].newValue, PermissionSnapshot(missing, missing, granted));
    // The clock was never advanced and start() never called, so the publication can only come from
    // request() itself.
    EXPECT_EQ(publications[0].at, seconds(0));
}

TEST_F(PermissionMonitorTest, OpeningSettingsDoesNotRefresh)
{
    makeMonitor();
    // Differs from the stored snapshot, so a refresh would be visible as a publication too.
    provider->answer = PermissionSnapshot(granted, granted, granted);
    monitor->openSettings(VantrelPermission::inputMonitoring);
    EXPECT_EQ(provider->openedSettings, std::vector{VantrelPermission::inputMonitoring});
    EXPECT_EQ(provider->snapshotCalls, 1);
    EXPECT_TRUE(publications.empty());
}

TEST_F(PermissionMonitorTest, ReleasingTheMonitorStopsPolling)
{
    makeMonitor();
    monitor->start(seconds(1.0));
    scheduler.advance(seconds(1.0));
    const int callsBefore = provider->snapshotCalls;
    // The fixture's subscription is still held here and so outlives its monitor.
    monitor.reset();
    scheduler.advance(seconds(10.0));
    EXPECT_EQ(provider->snapshotCalls, callsBefore);
    // The timer is removed from the scheduler, not just left to fire without effect.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

// The owner stops the polling where the monitor itself lives on (the
// application's end): no tick follows, while a request still looks.
TEST_F(PermissionMonitorTest, StoppingEndsThePollingAndARequestStillRefreshes)
{
    makeMonitor();
    monitor->start(seconds(1.0));
    scheduler.advance(seconds(1.0));
    const int callsBefore = provider->snapshotCalls;
    monitor->stop();
    scheduler.advance(seconds(10.0));
    EXPECT_EQ(provider->snapshotCalls, callsBefore);
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    monitor->request(VantrelPermission::screenRecording);
    // Exactly one more call: the request looks once and doesn't resume the polling.
    EXPECT_EQ(provider->snapshotCalls, callsBefore + 1);
    EXPECT_EQ(monitor->snapshot(), PermissionSnapshot(missing, missing, granted));
}

} // namespace
} // namespace vantrel::permissions
