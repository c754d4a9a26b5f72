// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Runtime/AltTabSession.h"
#include "VantrelCore/Runtime/ClipboardChangeTracker.h"
#include "VantrelCore/Runtime/LauncherInteractionSession.h"

#include "Platform/Foundation/Identifiers/Uuid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace vantrel::core {
namespace {

// Tests three small state holders without any window or clipboard behind them: bursts of Alt-Tab
// steps, showings of the launcher panel, and clipboard change counts. The first two hand out a
// generation that the caller gives back when slow work ends, so that a late result from an older
// burst or showing is refused. The tracker remembers the last count it saw, which tells new
// content from content already handled.
TEST(AltTabSession, StepsDuringCollectionJoinTheSameBurst)
{
    AltTabSession session;
    const auto first = session.begin(false);
    EXPECT_EQ(session.begin(true), first);
    EXPECT_EQ(session.begin(false), first);
    EXPECT_EQ(session.steps(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(session.isEnumerating());
    EXPECT_EQ(first, 1u);
}

TEST(AltTabSession, AnEarlyCommitWaitsAndTheNextStepStartsAfresh)
{
    AltTabSession session;
    const auto first = session.begin(false);
    // False means the commit cannot be carried out yet because collection is still running; it is
    // remembered as pending instead.
    EXPECT_FALSE(session.commit());
    EXPECT_TRUE(session.pendingCommit());
    // A step after a pending commit does not join the old burst: the generation goes from 1 to 2,
    // and the earlier step and the commit are dropped.
    const auto second = session.begin(true);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(session.steps(), std::vector<bool>{true});
    EXPECT_FALSE(session.pendingCommit());
}

TEST(AltTabSession, FinishingTheCurrentBurstLeavesStepsAndCommitForTheCaller)
{
    AltTabSession session;
    const auto generation = session.begin(false);
    session.begin(true);
    session.commit();
    EXPECT_TRUE(session.finish(generation));
    EXPECT_FALSE(session.isEnumerating());
    EXPECT_TRUE(session.pendingCommit());
    EXPECT_EQ(session.steps(), (std::vector<bool>{false, true}));
    // A second finish of the same burst changes nothing.
    EXPECT_FALSE(session.finish(generation));
}

TEST(AltTabSession, StaleOrCancelledCollectionsAreRejected)
{
    AltTabSession session;
    const auto old = session.begin(false);
    // Cancelling moves the generation on as well, from 1 to 2, so the collection still under way
    // can no longer finish with its old number.
    session.cancel();
    EXPECT_FALSE(session.finish(old));
    EXPECT_EQ(session.generation(), old + 1);
    EXPECT_TRUE(session.steps().empty());
    const auto current = session.begin(true);
    EXPECT_FALSE(session.finish(old));
    EXPECT_TRUE(session.isEnumerating());
    EXPECT_TRUE(session.finish(current));
}

TEST(AltTabSession, CommitWhenIdleIsImmediate)
{
    AltTabSession session;
    EXPECT_TRUE(session.commit());
    EXPECT_FALSE(session.pendingCommit());
}

TEST(AltTabSession, TheGenerationWrapsToZero)
{
    // Starting at the largest 64-bit value makes the next increment wrap, which is well defined
    // for unsigned numbers. Both begin and cancel must get past it.
    AltTabSession session(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(session.begin(false), 0u);
    AltTabSession cancelled(std::numeric_limits<std::uint64_t>::max());
    cancelled.cancel();
    EXPECT_EQ(cancelled.generation(), 0u);
}

TEST(LauncherInteractionSession, OnlyTheFirstActionOfAShowingIsCarriedOut)
{
    LauncherInteractionSession session;
    EXPECT_FALSE(session.isPresented());
    EXPECT_FALSE(session.claimAction());
    session.present();
    EXPECT_TRUE(session.isPresented());
    EXPECT_TRUE(session.claimAction());
    EXPECT_FALSE(session.claimAction());
    // A new showing allows one action again, even though the previous one was never dismissed.
    session.present();
    EXPECT_TRUE(session.claimAction());
}

TEST(LauncherInteractionSession, NoActionOnceTheFadeOutBegan)
{
    LauncherInteractionSession session;
    session.present();
    ASSERT_TRUE(session.beginDismissal().has_value());
    EXPECT_TRUE(session.isClosing());
    EXPECT_FALSE(session.claimAction());
}

TEST(LauncherInteractionSession, AFadeOutOvertakenByANewShowingDoesNotHideIt)
{
    LauncherInteractionSession session;
    const auto firstShowing = session.present();
    const auto token = session.beginDismissal();
    // The token is the generation of the showing being dismissed. This comparison also fails for
    // an empty optional, so the token can be dereferenced below.
    ASSERT_EQ(token, firstShowing);
    const auto secondShowing = session.present();
    EXPECT_NE(secondShowing, firstShowing);
    EXPECT_TRUE(platform::isCanonicalUuid(secondShowing));
    // The old fade-out ends after the panel was shown again; accepting its token would hide the
    // new showing.
    EXPECT_FALSE(session.finishDismissal(*token));
    EXPECT_TRUE(session.isPresented());

    const auto current = session.beginDismissal();
    EXPECT_TRUE(session.finishDismissal(*current));
    EXPECT_FALSE(session.isPresented());
    EXPECT_FALSE(session.isClosing());
    EXPECT_FALSE(session.finishDismissal(*current));
}

TEST(LauncherInteractionSession, DismissingAHiddenPanelChangesNothing)
{
    LauncherInteractionSession session;
    const auto before = session;
    EXPECT_EQ(session.beginDismissal(), std::nullopt);
    EXPECT_EQ(session, before);
    // Even the current generation is refused, because no dismissal is under way.
    EXPECT_FALSE(session.finishDismissal(session.generation()));
}

TEST(ClipboardChangeTracker, CapturesEachNewCountOnceAndSkipsOwnWrites)
{
    ClipboardChangeTracker tracker(5);
    EXPECT_FALSE(tracker.shouldCapture(5));
    EXPECT_TRUE(tracker.shouldCapture(6));
    EXPECT_FALSE(tracker.shouldCapture(6));
    // Recording the program's own write makes 7 the last known count, so the next poll does not
    // take it for new content.
    tracker.didWrite(7);
    EXPECT_FALSE(tracker.shouldCapture(7));
    // A smaller count is a change too.
    EXPECT_TRUE(tracker.shouldCapture(2));
    EXPECT_EQ(tracker.lastChangeCount(), 2);
}

} // namespace
} // namespace vantrel::core
