// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Notifications/DarwinNotificationObserver.h"
#include "VantrelCore/Notifications/VantrelDarwinNotification.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/Notify/sim/SimNotify.h"
#include "Platform/Notify/sim/SimNotifyBus.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::core {
namespace {

using Names = VantrelDarwinNotification;

// Checks the named notifications that processes send each other, over a simulated bus and a
// virtual scheduler, so that nothing depends on real time. A post goes from one endpoint through
// the bus and is queued for each matching observer; the handler runs only when the scheduler is
// run. The tests therefore post, run until idle and then look at a counter. A row here ties a name
// constant to its literal text and to the function that must post it.
struct NameRow {
    std::string_view constant;
    const char* value;
    void (*post)(platform::Notify&);
};

const std::vector<NameRow>& nameTable()
{
    // The names are spelled out instead of taken from the constants, so that a changed constant
    // fails the test. Processes agree on these strings alone, and a change on one side would cut
    // them off from each other.
    static const std::vector<NameRow> rows{
        {Names::configDidChangeName, "com.caldremon.tervalin.config.didChange", &Names::postConfigDidChange},
        {Names::launcherToggleRequestedName, "com.caldremon.tervalin.launcher.toggleRequested",
         &Names::postLauncherToggleRequested},
        {Names::activityMonitorRequestedName, "com.caldremon.tervalin.activityMonitor.requested",
         &Names::postActivityMonitorRequested},
        {Names::screenshotRequestedName, "com.caldremon.tervalin.screenshot.requested",
         &Names::postScreenshotRequested},
        {Names::screenshotWindowRequestedName, "com.caldremon.tervalin.screenshot.windowRequested",
         &Names::postScreenshotWindowRequested},
        {Names::screenshotFullScreenRequestedName, "com.caldremon.tervalin.screenshot.fullScreenRequested",
         &Names::postScreenshotFullScreenRequested},
        {Names::screenshotScrollingRequestedName, "com.caldremon.tervalin.screenshot.scrollingRequested",
         &Names::postScreenshotScrollingRequested},
        {Names::screenshotLastRegionRequestedName, "com.caldremon.tervalin.screenshot.lastRegionRequested",
         &Names::postScreenshotLastRegionRequested},
        {Names::trayVolumeOSDRequestedName, "com.caldremon.tervalin.tray.volumeOSDRequested",
         &Names::postTrayVolumeOSDRequested},
        {Names::trayBrightnessOSDRequestedName, "com.caldremon.tervalin.tray.brightnessOSDRequested",
         &Names::postTrayBrightnessOSDRequested},
        {Names::inputMonitoringPermissionRequestedName, "com.caldremon.tervalin.permissions.inputMonitoringRequested",
         &Names::postInputMonitoringPermissionRequested},
        {Names::inputAgentAccessibilityPermissionRequestedName,
         "com.caldremon.tervalin.permissions.inputAgentAccessibilityRequested",
         &Names::postInputAgentAccessibilityPermissionRequested},
        {Names::windowAgentAccessibilityPermissionRequestedName,
         "com.caldremon.tervalin.permissions.windowAgentAccessibilityRequested",
         &Names::postWindowAgentAccessibilityPermissionRequested},
        {Names::screenRecordingPermissionRequestedName, "com.caldremon.tervalin.permissions.screenRecordingRequested",
         &Names::postScreenRecordingPermissionRequested},
        {Names::clipboardToggleRequestedName, "com.caldremon.tervalin.clipboard.toggleRequested",
         &Names::postClipboardToggleRequested},
        {Names::clipboardPasteRequestedName, "com.caldremon.tervalin.clipboard.pasteRequested",
         &Names::postClipboardPasteRequested},
    };
    // The rows are static, built on the first call, so the returned reference stays valid for both
    // loops of the test below.
    return rows;
}

// Two processes of one session: the poster and the observer.
class DarwinNotificationTest : public ::testing::Test {
protected:
    // Members are initialised in this order: the bus must exist before the two endpoints that
    // share it, and the scheduler before the queue taken from it.
    std::shared_ptr<platform::SimNotifyBus> bus = std::make_shared<platform::SimNotifyBus>();
    platform::SimNotify poster{bus};
    platform::SimNotify observer{bus};
    platform::VirtualScheduler scheduler;
    std::shared_ptr<platform::Queue> main = scheduler.mainQueue();
};

TEST_F(DarwinNotificationTest, EachPostFunctionSendsExactlyItsOwnName)
{
    std::map<std::string, int> calls;
    // Declared after `calls`, so the observers are destroyed first and no handler outlives the map
    // it writes to. The vector moves its observers when it grows, so they have to stay registered
    // through a move.
    std::vector<DarwinNotificationObserver> observers;
    for (const auto& row : nameTable()) {
        std::string name(row.value);
        // The name is captured by copy, because the local string ends with each pass of the loop,
        // while the map is shared by reference.
        observers.emplace_back(observer, name, main, [&calls, name] { ++calls[name]; });
    }

    for (const auto& row : nameTable()) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(row.constant, row.value);
        EXPECT_TRUE(row.constant.starts_with("com.caldremon.tervalin."));

        // Drops the entries as well as the counts, so the map afterwards holds only names
        // delivered for this row.
        calls.clear();
        row.post(poster);
        scheduler.runUntilIdle();
        // With an observer on every name in the table, comparing the whole map also shows that no
        // other name was called and that the right one was called just once.
        EXPECT_EQ(calls, (std::map<std::string, int>{{row.value, 1}}));
    }
}

TEST_F(DarwinNotificationTest, TheHandlerRunsOnTheGivenQueueForPostsOfOtherProcessesAndItsOwn)
{
    int calls = 0;
    DarwinNotificationObserver configChanged(observer, std::string(Names::configDidChangeName), main, [&] {
        // Checked inside the handler, the only place where the current queue can be seen.
        EXPECT_TRUE(main->isCurrent());
        ++calls;
    });
    // Stops here if registration failed, as the counts below would then say nothing about
    // delivery.
    ASSERT_TRUE(configChanged.isRegistered());
    EXPECT_EQ(configChanged.name(), Names::configDidChangeName);

    Names::postConfigDidChange(poster);
    EXPECT_EQ(calls, 0); // delivered through the queue, not inline
    scheduler.runUntilIdle();
    EXPECT_EQ(calls, 1);

    // Posts through the endpoint the observer is registered with. A process must hear its own
    // posts too, so the count goes from 1 to 2.
    Names::postConfigDidChange(observer);
    scheduler.runUntilIdle();
    EXPECT_EQ(calls, 2);
}

TEST_F(DarwinNotificationTest, ANameThatOnlySharesAPrefixIsNotDelivered)
{
    int calls = 0;
    DarwinNotificationObserver configChanged(observer, std::string(Names::configDidChangeName), main, [&] { ++calls; });

    // One name is longer than the observed one and the next is shorter, so a prefix match in
    // either direction would be caught.
    Names::post(poster, std::string(Names::configDidChangeName) + ".extra");
    Names::post(poster, "com.caldremon.tervalin.config");
    scheduler.runUntilIdle();
    EXPECT_EQ(calls, 0);
}

TEST_F(DarwinNotificationTest, EveryObserverOfANameIsCalledForOnePost)
{
    // Separate counters, so that one observer called twice cannot pass for two observers called
    // once.
    int first = 0;
    int second = 0;
    DarwinNotificationObserver a(observer, std::string(Names::launcherToggleRequestedName), main, [&] { ++first; });
    DarwinNotificationObserver b(observer, std::string(Names::launcherToggleRequestedName), main, [&] { ++second; });

    Names::postLauncherToggleRequested(poster);
    scheduler.runUntilIdle();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(DarwinNotificationTest, ReleasingTheObserverStopsItsHandlerEvenForAPostAlreadyUnderway)
{
    int calls = 0;
    // Held by pointer so that the test can destroy it at a chosen moment, between the post and its
    // delivery.
    auto clipboard = std::make_unique<DarwinNotificationObserver>(
        observer, std::string(Names::clipboardToggleRequestedName), main, [&] { ++calls; });

    Names::postClipboardToggleRequested(poster);
    // The first post has been sent but its handler has not run, as the scheduler has been idle
    // since. Releasing the observer now must cancel that delivery too.
    clipboard.reset();
    scheduler.runUntilIdle();
    // A second post, made after the release, covers the simpler case. The one check at the end
    // holds for both.
    Names::postClipboardToggleRequested(poster);
    scheduler.runUntilIdle();
    EXPECT_EQ(calls, 0);
}

TEST_F(DarwinNotificationTest, AMovedObserverKeepsObserving)
{
    int calls = 0;
    DarwinNotificationObserver original(observer, std::string(Names::screenshotRequestedName), main, [&] { ++calls; });
    // The registration has to pass to the new object. The handler captures the counter and not the
    // observer, so it remains valid after the move.
    DarwinNotificationObserver moved(std::move(original));

    Names::postScreenshotRequested(poster);
    scheduler.runUntilIdle();
    // Exactly one call: 0 would mean that the move lost the registration, 2 that both objects
    // still held one.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(moved.isRegistered());
}

TEST_F(DarwinNotificationTest, APostNobodyObservesHasNoEffect)
{
    Names::postClipboardPasteRequested(poster);
    // Looks at the scheduler without running it, so this shows that the post queued no work at
    // all, not merely that no handler ran.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

} // namespace
} // namespace vantrel::core
