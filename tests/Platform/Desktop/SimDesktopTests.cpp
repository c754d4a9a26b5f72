// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Desktop/sim/SimWorkspace.h"
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace platform {
namespace {

// Checks the simulated workspace and the simulated process trust by themselves, with no real
// desktop behind them. The workspace tests share a fixture whose observer appends each notice to
// `heard`. Notices wait on the scheduler's main queue, so a test first changes the workspace, then
// calls runUntilIdle() and only then compares `heard`. What the workspace answers about itself,
// such as its frontmost application, changes at once and is read without running the queue.
const RunningApplication finder{"com.apple.finder", "Finder", 101};
const RunningApplication terminal{"com.apple.Terminal", "Terminal", 202};

class SimWorkspaceTest : public ::testing::Test {
protected:
    // Declared before the workspace and so destroyed after it: the queue that observers are told
    // on outlives the workspace that posts to it.
    VirtualScheduler scheduler;
    SimWorkspace workspace;
    // An empty optional in here is a notice that named no application, which is not the same as no
    // notice at all.
    std::vector<std::optional<RunningApplication>> heard;

    Subscription observe()
    {
        return workspace.observeApplicationActivation(
            scheduler.mainQueue(), [this](const std::optional<RunningApplication>& app) { heard.push_back(app); });
    }
};

TEST_F(SimWorkspaceTest, StartsEmptyAndTellsObserversOnTheirQueue)
{
    auto subscription = observe();
    EXPECT_EQ(workspace.frontmostApplication(), std::nullopt);

    workspace.activate(finder);
    EXPECT_TRUE(heard.empty()); // not before the queue runs
    EXPECT_EQ(workspace.frontmostApplication(), finder);
    scheduler.runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::optional<RunningApplication>>{finder}));
}

TEST_F(SimWorkspaceTest, ActivatingTheFrontmostApplicationAgainSaysNothing)
{
    auto subscription = observe();
    workspace.activate(finder);
    // Finder is already in front, so this call queues nothing: three activations leave two
    // entries.
    workspace.activate(finder);
    workspace.activate(terminal);
    scheduler.runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::optional<RunningApplication>>{finder, terminal}));
}

TEST_F(SimWorkspaceTest, NoticeWithoutApplicationLeavesTheFrontAsItWas)
{
    auto subscription = observe();
    workspace.activate(finder);
    // Arrives as an entry of its own holding nullopt, yet must not clear the front, which stays
    // finder.
    workspace.postActivationWithoutApplication();
    scheduler.runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::optional<RunningApplication>>{finder, std::nullopt}));
    EXPECT_EQ(workspace.frontmostApplication(), finder);
}

TEST_F(SimWorkspaceTest, EndedSubscriptionDropsNoticesAlreadyQueued)
{
    auto subscription = observe();
    workspace.activate(finder);
    // Falls between two activations to cover both cases: finder's notice is already queued and
    // must be dropped on delivery, terminal's activation comes too late to be heard.
    subscription.cancel();
    workspace.activate(terminal);
    scheduler.runUntilIdle();
    EXPECT_TRUE(heard.empty());
}

TEST_F(SimWorkspaceTest, RunningApplicationsKeepLaunchOrderAndEndedOnesLeaveTheFront)
{
    const RunningApplication dock{"com.apple.dock", "Dock", 50};
    workspace.launch(dock);
    workspace.activate(finder); // launched by coming to the front
    workspace.launch(terminal);
    EXPECT_EQ(workspace.runningApplications(), (std::vector<RunningApplication>{dock, finder, terminal}));

    // Finder is both in front and in the middle of the list. Ending it closes the gap, but neither
    // remaining application is promoted to the front.
    workspace.terminate(finder.processIdentifier);
    EXPECT_EQ(workspace.runningApplications(), (std::vector<RunningApplication>{dock, terminal}));
    EXPECT_EQ(workspace.frontmostApplication(), std::nullopt);

    // A restarted process under the same identifier replaces the old entry.
    const RunningApplication renamedDock{"com.apple.dock", "Dock 2", 50};
    // Matched by process identifier 50 alone, since the name differs. The new entry takes the
    // first place of the old one instead of going behind terminal.
    workspace.launch(renamedDock);
    EXPECT_EQ(workspace.runningApplications(), (std::vector<RunningApplication>{renamedDock, terminal}));
}

// A notice queued while the workspace lived still arrives after it went,
// and then nothing holds the observer any more; cancelling later is harmless.
TEST(SimWorkspace, SubscriptionMayOutliveTheWorkspace)
{
    VirtualScheduler scheduler;
    // Shared with the callback so that its use count shows whether anything still holds the
    // observer.
    const auto observerState = std::make_shared<std::vector<std::optional<RunningApplication>>>();
    Subscription subscription;
    {
        SimWorkspace workspace;
        subscription = workspace.observeApplicationActivation(
            scheduler.mainQueue(), [observerState](const auto& app) { observerState->push_back(app); });
        workspace.activate(finder);
    }
    // The end of the workspace does not end the subscription while its notice still waits in the
    // queue.
    EXPECT_TRUE(subscription.isActive());
    scheduler.runUntilIdle();
    EXPECT_EQ(*observerState, (std::vector<std::optional<RunningApplication>>{finder}));
    EXPECT_EQ(observerState.use_count(), 1) << "the observer went with the workspace and its queued notice";
    subscription.cancel();
    EXPECT_FALSE(subscription.isActive());
}

TEST(SimProcessTrust, PromptsAndRequestsAreShownOnlyWhileTheGrantIsMissing)
{
    SimProcessTrust trust;
    // The result is the grant as it stands, not whether a prompt appeared: here it is false
    // although the prompt count rises to 1.
    EXPECT_FALSE(trust.promptForAccessibilityTrust());
    EXPECT_FALSE(trust.requestListenEventAccess());
    EXPECT_EQ(trust.accessibilityPromptCount(), 1);
    EXPECT_EQ(trust.listenEventRequestCount(), 1);
    EXPECT_FALSE(trust.isAccessibilityTrusted()); // asking grants nothing

    trust.setAccessibilityTrusted(true);
    trust.setListenEventAccess(true);
    EXPECT_TRUE(trust.promptForAccessibilityTrust());
    EXPECT_TRUE(trust.requestListenEventAccess());
    // The second round of calls found both grants in place, so neither count moved from 1.
    EXPECT_EQ(trust.accessibilityPromptCount(), 1);
    EXPECT_EQ(trust.listenEventRequestCount(), 1);
    EXPECT_TRUE(trust.preflightListenEventAccess());
}

} // namespace
} // namespace platform
