// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Observation/NotificationCenter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

// Checks delivery by name, changes to the set of observers during a post, and use from several
// threads. A post runs its handlers before it returns, so most tests let handlers append to a list
// and compare that list straight afterwards. addObserver returns a Subscription whose cancelling
// or destruction ends delivery; tests therefore hold each token for as long as its handler should
// hear. patience limits the semaphore waits that are expected to succeed.
constexpr auto patience = 5s;

class NotificationCenterTest : public ::testing::Test {
protected:
    // The handler owns its copy of the text but reaches calls through the fixture, so it must not
    // run after the fixture is gone.
    std::function<void()> note(std::string what)
    {
        return [this, what = std::move(what)] { calls.push_back(what); };
    }

    NotificationCenter center;
    std::vector<std::string> calls;
};

TEST_F(NotificationCenterTest, DeliversToObserversOfThatNameInRegistrationOrder)
{
    auto first = center.addObserver("config.didChange", note("first"));
    auto other = center.addObserver("runtime.paused", note("other"));
    auto second = center.addObserver("config.didChange", note("second"));

    center.post("config.didChange");
    center.post("nobody.listens");

    EXPECT_THAT(calls, ElementsAre("first", "second"));
}

TEST_F(NotificationCenterTest, ReleasedTokenStopsDeliveryAndFreesTheHandler)
{
    auto captured = std::make_shared<int>(0);
    // The handler holds a second reference to captured, which makes its lifetime visible from
    // outside.
    std::optional<Subscription> token = center.addObserver("ping", [&, captured] { calls.push_back("ping"); });
    center.post("ping");
    token.reset();
    center.post("ping");

    EXPECT_THAT(calls, ElementsAre("ping"));
    // The count returns to 1 only if the handler itself was destroyed; merely skipping it would
    // leave 2.
    EXPECT_EQ(captured.use_count(), 1);
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringAPostIsNotCalledAfterwards)
{
    // Declared before the handlers so that the first one can cancel a token that is assigned
    // later.
    Subscription first, second, third;
    first = center.addObserver("ping", [&] {
        calls.push_back("first");
        second.cancel();
        // A handler may cancel its own token. Cancelling waits for handlers running on other
        // threads, but waiting here would be a deadlock.
        first.cancel();
    });
    second = center.addObserver("ping", note("second"));
    third = center.addObserver("ping", note("third"));

    center.post("ping");
    center.post("ping");

    // The first post skips "second" although it was registered when the post began; the second
    // post finds only "third".
    EXPECT_THAT(calls, ElementsAre("first", "third", "third"));
}

TEST_F(NotificationCenterTest, ObserverAddedDuringAPostHearsOnlyLaterPosts)
{
    Subscription outer, inner;
    outer = center.addObserver("ping", [&] {
        calls.push_back("outer");
        // Without this check the second post would replace inner with a new registration.
        if (!inner.isActive())
            inner = center.addObserver("ping", note("inner"));
    });

    center.post("ping");
    center.post("ping");

    EXPECT_THAT(calls, ElementsAre("outer", "outer", "inner"));
}

TEST_F(NotificationCenterTest, HandlerMayPostAgain)
{
    Subscription relay = center.addObserver("first", [&] {
        calls.push_back("relay");
        // This would deadlock if the center held a non-recursive lock while it calls handlers.
        center.post("second");
    });
    Subscription end = center.addObserver("second", note("end"));

    center.post("first");
    EXPECT_THAT(calls, ElementsAre("relay", "end"));
}

TEST(NotificationCenterLifetimeTest, TokensMayOutliveTheCentre)
{
    Subscription token;
    {
        NotificationCenter center;
        token = center.addObserver("ping", [] {});
    }
    // The center is already destroyed, so cancelling must work without reaching into it.
    token.cancel();
    EXPECT_FALSE(token.isActive());
}

TEST(NotificationCenterThreadTest, CancellingWaitsForAHandlerRunningOnAnotherThread)
{
    NotificationCenter center;
    // entered tells that the handler is running, leave lets it finish, and cancelReturned tells
    // that cancel came back. Together they hold the handler inside while another thread cancels.
    std::binary_semaphore entered(0), leave(0), cancelReturned(0);
    std::atomic<bool> handlerDone = false;
    Subscription token = center.addObserver("ping", [&] {
        entered.release();
        EXPECT_TRUE(leave.try_acquire_for(patience));
        handlerDone = true;
    });

    std::thread poster([&] { center.post("ping"); });
    ASSERT_TRUE(entered.try_acquire_for(patience));
    bool doneWhenCancelReturned = false;
    std::thread canceller([&] {
        token.cancel();
        // Read directly after cancel returns, so it shows whether the handler had finished by
        // then. The plain bool is enough because it is checked only after the join.
        doneWhenCancelReturned = handlerDone;
        cancelReturned.release();
    });
    // While the handler is held inside, cancel must not return.
    EXPECT_FALSE(cancelReturned.try_acquire_for(50ms));
    leave.release();
    poster.join();
    canceller.join();

    EXPECT_TRUE(doneWhenCancelReturned);
}

TEST(NotificationCenterThreadTest, ConcurrentPostsAndRegistrationsDeliverToLiveObservers)
{
    NotificationCenter center;
    std::atomic<int> delivered = 0;
    Subscription steady = center.addObserver("ping", [&] { ++delivered; });

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                // Each round adds an observer and drops it at the end of the loop body, so the
                // list changes while other threads are posting.
                auto transient = center.addObserver("ping", [] {});
                center.post("ping");
            }
        });
    }
    for (auto& thread : threads)
        thread.join();

    // Four threads with 200 posts each make 800, and steady must hear each post exactly once.
    EXPECT_EQ(delivered, 800);
}

} // namespace
} // namespace platform
