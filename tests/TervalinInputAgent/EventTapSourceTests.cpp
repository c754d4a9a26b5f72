// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinInputAgent/EventTapSource.h"

#include "tests/Support/TestMain/RegisteredWaits.h"
#include "tests/TervalinInputAgent/AgentTestSupport.h"

#include "Platform/Foundation/Log/ScopedLogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace tervalin::input_agent {
namespace {

using platform::InputEvent;
using platform::InputEventType;
using vantrel::core::EventSourceStatus;
using testing::AgentWorld;
using testing::StatusLog;

class EventTapSourceTest : public ::testing::Test {
protected:
    AgentWorld world;
    platform::ScopedLogCapture logs;
    StatusLog statuses;
    std::atomic<int> handled{0};
    std::unique_ptr<EventTapSource> source = makeSource(world.input);

    std::unique_ptr<EventTapSource> makeSource(platform::InputSystem& input)
    {
        // Swallows key 0, passes everything else.
        auto made = std::make_unique<EventTapSource>(input, world.scheduler, [this](InputEventType type, InputEvent& event) {
            ++handled;
            const bool swallow = type == InputEventType::keyDown &&
                event.integerValueField(platform::InputEventField::keyboardEventKeycode) == 0;
            return swallow ? nullptr : &event;
        });
        made->setStatusHandler([this](const EventSourceStatus& status) { statuses.add(status); });
        return made;
    }

    void expectStatuses(const std::vector<EventSourceStatus>& expected)
    {
        ASSERT_TRUE(statuses.waitForCount(expected.size()));
        EXPECT_EQ(statuses.all(), expected);
    }

    // Whether a key-0 press is swallowed by the tap right now.
    bool tapFilters()
    {
        world.input.clearRecords();
        world.input.send(InputEvent::keyboard(0, true));
        EXPECT_TRUE(world.input.waitUntilIdle(testing::waitLimit));
        return world.input.swallowed().size() == 1;
    }

    int logCount(std::string_view prefix) const
    {
        int count = 0;
        for (const auto& record : logs.records())
            count += record.message.starts_with(prefix) ? 1 : 0;
        return count;
    }

    void timeoutAndWait(std::size_t statusCount)
    {
        world.input.disableTapsByTimeout();
        ASSERT_TRUE(statuses.waitForCount(statusCount));
    }
};

TEST_F(EventTapSourceTest, StartRunsOneTapOnItsThreadAndTheHandlerDecides)
{
    source->start();
    source->start();
    expectStatuses({EventSourceStatus::running()});
    EXPECT_EQ(world.input.validTapCount(), 1u);

    world.input.send({InputEvent::keyboard(0, true), InputEvent::keyboard(1, true),
                      InputEvent::mouse(InputEventType::mouseMoved, {1, 1})});
    ASSERT_TRUE(world.input.waitUntilIdle(testing::waitLimit));
    EXPECT_EQ(world.input.swallowed(), std::vector{InputEvent::keyboard(0, true)});
    EXPECT_EQ(handled, 2); // mouse moves are not in the mask
    EXPECT_EQ(statuses.all().size(), 1u);
}

TEST_F(EventTapSourceTest, StopThenStartReplacesTheTap)
{
    source->start();
    ASSERT_TRUE(statuses.waitForCount(1));
    source->stop();
    EXPECT_EQ(world.input.validTapCount(), 0u);
    EXPECT_FALSE(tapFilters());

    source->start();
    expectStatuses({EventSourceStatus::running(), EventSourceStatus::stopped(), EventSourceStatus::running()});
    EXPECT_EQ(world.input.validTapCount(), 1u);
    EXPECT_TRUE(tapFilters());
    source->start(); // the new thread counts as running
    EXPECT_EQ(world.input.validTapCount(), 1u);
}

TEST_F(EventTapSourceTest, WithoutPermissionTheThreadEndsAndALaterStartTriesAgain)
{
    world.trust->setAccessibilityTrusted(false);
    source->start();
    ASSERT_TRUE(statuses.waitForCount(1));
    world.trust->setAccessibilityTrusted(true);
    // A start right after the report waits for the thread that gave up to
    // end, and makes a new one: one start is enough.
    source->start();
    ASSERT_TRUE(statuses.waitForCount(2));
    expectStatuses({EventSourceStatus::missingPermission(), EventSourceStatus::running()});
    EXPECT_TRUE(tapFilters());
}

TEST_F(EventTapSourceTest, TapWithoutARunLoopSourceIsInvalidatedNotLeftEnabled)
{
    world.input.setRunLoopSourcesFail(true);
    source->start();
    expectStatuses({EventSourceStatus::failed("Could not attach the keyboard watch to its run loop")});
    EXPECT_EQ(world.input.validTapCount(), 0u);
    EXPECT_FALSE(tapFilters()); // input is not held up by an unserviced tap
}

// Holds the tap thread inside the tap's creation until the test lets go.
class GatedTrust final : public platform::ProcessTrust {
public:
    explicit GatedTrust(bool trusted) : trusted_(trusted) {}

    bool isAccessibilityTrusted() const override
    {
        std::unique_lock lock(mutex_);
        reached_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        return trusted_;
    }
    bool promptForAccessibilityTrust() override { return true; }
    bool preflightListenEventAccess() const override { return true; }
    bool requestListenEventAccess() override { return true; }

    bool waitUntilReached()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, testing::waitLimit, [this] { return reached_; });
    }
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    const bool trusted_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable bool reached_ = false;
    bool open_ = false;
};

// A stop that arrives while the thread is making its tap: the tap, made or
// refused, is neither kept nor reported.
TEST_F(EventTapSourceTest, StopBeforeTheTapExistsIsNotLost)
{
    for (const bool trusted : {true, false}) {
        SCOPED_TRACE(trusted);
        StatusLog reported;
        auto trust = std::make_shared<GatedTrust>(trusted);
        platform::SimInputSystem input(trust);
        auto gated = makeSource(input);
        gated->setStatusHandler([&reported](const EventSourceStatus& status) { reported.add(status); });

        gated->start();
        ASSERT_TRUE(trust->waitUntilReached());
        gated->stop();
        trust->open();
        gated.reset(); // waits for the thread

        EXPECT_EQ(reported.all(), std::vector{EventSourceStatus::stopped()});
        EXPECT_EQ(input.validTapCount(), 0u);
    }
}

TEST_F(EventTapSourceTest, UserInputDisableIsRepairedAtOnce)
{
    source->start();
    ASSERT_TRUE(statuses.waitForCount(1));
    world.input.disableTapsByUserInput();
    expectStatuses({EventSourceStatus::running(), EventSourceStatus::tapDisabledByUserInput()});
    EXPECT_TRUE(tapFilters());
}

TEST_F(EventTapSourceTest, FourthTimeoutWithinFiveSecondsPausesTheTapForThreeSeconds)
{
    source->start();
    ASSERT_TRUE(statuses.waitForCount(1));
    for (std::size_t i = 0; i < 3; ++i) {
        timeoutAndWait(2 + i);
        EXPECT_TRUE(tapFilters()) << i;
        world.scheduler.advance(platform::seconds(1.0));
    }
    EXPECT_EQ(logCount("Keyboard watch recovered after a timeout"), 3);

    timeoutAndWait(5);
    EXPECT_FALSE(tapFilters()); // paused: input flows unfiltered
    EXPECT_EQ(logCount("Keyboard watch stuck (repeated timeouts) — pausing it for 3.000000s so input stays responsive"),
              1);
    world.scheduler.advance(platform::seconds(2.9));
    EXPECT_FALSE(tapFilters());
    world.scheduler.advance(platform::seconds(0.1));
    EXPECT_TRUE(tapFilters());
    EXPECT_EQ(logCount("Keyboard watch re-armed after its pause"), 1);
    EXPECT_EQ(statuses.all().back(), EventSourceStatus::running());
    EXPECT_EQ(statuses.all().size(), 6u);
}

TEST_F(EventTapSourceTest, TimeoutsFiveSecondsApartNeverPause)
{
    source->start();
    ASSERT_TRUE(statuses.waitForCount(1));
    for (std::size_t i = 0; i < 6; ++i) {
        timeoutAndWait(2 + i);
        world.scheduler.advance(EventTapSource::timeoutWindow);
    }
    EXPECT_EQ(logCount("Keyboard watch recovered after a timeout"), 6);
    EXPECT_EQ(logCount("Keyboard watch stuck"), 0);
    EXPECT_TRUE(tapFilters());
}

TEST_F(EventTapSourceTest, StopDuringThePauseLeavesNothingToReArm)
{
    source->start();
    ASSERT_TRUE(statuses.waitForCount(1));
    for (std::size_t i = 0; i < 4; ++i)
        timeoutAndWait(2 + i);
    source->stop();
    world.scheduler.advance(EventTapSource::timeoutPause);
    EXPECT_EQ(statuses.all().back(), EventSourceStatus::stopped());
    EXPECT_EQ(logCount("Keyboard watch re-armed after its pause"), 0);
    EXPECT_EQ(world.input.validTapCount(), 0u);
}

TEST_F(EventTapSourceTest, EveryCallbackIsTimedWhenSomeoneListensForSignposts)
{
    source->start();
    ASSERT_TRUE(statuses.waitForCount(1));
    world.input.send(InputEvent::keyboard(1, true));
    ASSERT_TRUE(world.input.waitUntilIdle(testing::waitLimit));
    int signposts = 0;
    for (const auto& record : logs.records())
        signposts += record.signpost && record.signpost->name == "EventTapCallback" ? 1 : 0;
    EXPECT_EQ(signposts, 1);
}

// An owner whose handler looks the source up while it runs (the agent's
// switcher does, to hold the switcher's keys back) shuts it down before it
// lets go: the callback under way ends first, with its look, and the owner's
// is the last hold, let go of on the owner's thread. Let go of while the
// callback held the source, it was ended on its own tap thread, which
// cannot wait for itself: the program ended with std::terminate.
TEST_F(EventTapSourceTest, AShutDownEndsACallbackThatHoldsTheSourceBeforeTheOwnerLetsGo)
{
    constexpr auto patience = std::chrono::duration_cast<std::chrono::milliseconds>(testing::waitLimit);
    std::weak_ptr<EventTapSource> looked;
    std::promise<void> entered;
    std::promise<void> goOn;
    const std::shared_future<void> goneOn = goOn.get_future().share();
    const auto handler = [&](InputEventType type, InputEvent& event) {
        const auto keyCode = event.integerValueField(platform::InputEventField::keyboardEventKeycode);
        if (type == InputEventType::keyDown && keyCode == 5) {
            if (const auto held = looked.lock()) {
                entered.set_value();
                tervalin::testing::waitForFuture(goneOn, patience, "the owner's go");
            }
        }
        return &event;
    };
    auto owned = std::make_shared<EventTapSource>(world.input, world.scheduler, handler);
    owned->setStatusHandler([this](const EventSourceStatus& status) { statuses.add(status); });
    looked = owned;
    owned->start();
    ASSERT_TRUE(statuses.waitForCount(1));
    world.input.send(InputEvent::keyboard(5, true));
    ASSERT_TRUE(tervalin::testing::waitForFuture(entered.get_future(), patience, "the callback's look at the source"));
    // Let go on while the shutdown waits for the callback, or before it.
    std::thread owner([&] { goOn.set_value(); });
    owned->shutDown();
    owner.join();
    EXPECT_EQ(looked.use_count(), 1) << "only the owner holds the source once it has shut down";
    EXPECT_EQ(world.input.validTapCount(), 0u);
    owned.reset();
    EXPECT_TRUE(looked.expired());
}

} // namespace
} // namespace tervalin::input_agent
