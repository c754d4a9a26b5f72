// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/sim/SimProcessTrust.h"
#include "Platform/Input/InputEventFlags.h"
#include "Platform/Input/sim/SimInputSystem.h"
#include "tests/Platform/Input/LoopThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Upper bound for a wait, not a delay: the result of waitUntilIdle is asserted, so reaching the
// bound fails the test.
constexpr Duration waitLimit = std::chrono::seconds(10);

using testing::LoopThread;

// What a callback saw, in order; safe to read once the stream is idle.
struct Seen {
    // Callbacks add from the tap's run loop thread while the test thread may call types(), so both
    // take this lock.
    std::mutex mutex;
    std::vector<std::pair<InputEventType, InputEvent>> calls;
    // Runs parallel to calls: entry i is the thread that made call i, since add() appends to both
    // under one lock.
    std::vector<std::thread::id> threads;

    void add(InputEventType type, const InputEvent& event)
    {
        std::lock_guard lock(mutex);
        // Stores a copy taken before the callback edits the event, so a press of key 1 stays
        // recorded as key 1 although it is delivered as key 2.
        calls.emplace_back(type, event);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<InputEventType> types()
    {
        std::lock_guard lock(mutex);
        std::vector<InputEventType> result;
        for (const auto& call : calls)
            result.push_back(call.first);
        return result;
    }
};

// Leaves out mouseMoved and flagsChanged, so a tap made with this mask is not called for them and
// they go past it.
const InputEventMask keysAndClicks = inputEventMaskBit(InputEventType::keyDown) |
    inputEventMaskBit(InputEventType::keyUp) | inputEventMaskBit(InputEventType::leftMouseDown);

class SimInputSystemTest : public ::testing::Test {
protected:
    std::shared_ptr<SimProcessTrust> trust = std::make_shared<SimProcessTrust>(true, true);
    // Built from trust, which must therefore be declared before it. Both share the one object, so
    // a test can change a permission later and the system sees it.
    SimInputSystem input{trust};
    Seen seen;
    // Declared last so that it is destroyed first: its destructor joins the thread, and no
    // callback can still be running there when seen and input go.
    LoopThread tapThread;

    // A tap that records every call, swallows key 0 and turns key 1 into key 2.
    std::shared_ptr<EventTap> makeTap(InputEventMask mask = keysAndClicks)
    {
        // Returning null swallows the event; returning its address passes it on with whatever was
        // edited in place. The return type is spelled out because nullptr and &event would
        // otherwise deduce to different types. The lambda uses the fixture through this, so the
        // fixture must outlive the tap.
        return input.createSessionEventTap(mask, [this](InputEventType type, InputEvent& event) -> InputEvent* {
            seen.add(type, event);
            const auto key = event.integerValueField(InputEventField::keyboardEventKeycode);
            // Only a key-down gets a verdict. Its key-up is returned untouched, and the stream
            // makes it share the fate of its press.
            if (type == InputEventType::keyDown && key == 0)
                return nullptr;
            if (type == InputEventType::keyDown && key == 1)
                event.setIntegerValueField(InputEventField::keyboardEventKeycode, 2);
            return &event;
        });
    }

    // The assertion returns from this helper alone, so after a wait that ran out the test still
    // carries on to its own checks.
    void settle() { ASSERT_TRUE(input.waitUntilIdle(waitLimit)); }
};

TEST_F(SimInputSystemTest, WithoutATapEveryEventReachesTheApplicationsInOrder)
{
    // makeTap()'s callback would swallow this press of key 0. No tap is made here, so nothing may
    // be missing from the delivered events.
    const std::vector events{InputEvent::keyboard(0, true), InputEvent::keyboard(0, false),
                             InputEvent::mouse(InputEventType::leftMouseDown, {5, 5})};
    input.send(events);
    settle();
    EXPECT_EQ(input.delivered(), events);
    EXPECT_TRUE(input.swallowed().empty());
}

TEST_F(SimInputSystemTest, TapFiltersItsTypesOnItsRunLoopThread)
{
    auto tap = makeTap();
    ASSERT_TRUE(tap);
    ASSERT_TRUE(tap->addToRunLoop(tapThread.loop()));

    // Sent as one batch to cover each path: key 0 is dropped, key 1 becomes key 2, the move is
    // outside the mask, and the last release was typed as key 1 but has to come out as key 2.
    input.send({InputEvent::keyboard(0, true), InputEvent::keyboard(1, true),
                InputEvent::mouse(InputEventType::mouseMoved, {1, 1}), InputEvent::keyboard(1, false)});
    settle();

    const std::vector<SimInputRecord> expected{
        {InputEvent::keyboard(0, true), SimEventOrigin::device, SimEventFate::swallowed},
        {InputEvent::keyboard(2, true), SimEventOrigin::device, SimEventFate::delivered},
        {InputEvent::mouse(InputEventType::mouseMoved, {1, 1}), SimEventOrigin::device, SimEventFate::delivered},
        // Released as what its press became.
        {InputEvent::keyboard(2, false), SimEventOrigin::device, SimEventFate::delivered},
    };
    EXPECT_EQ(input.records(), expected);
    // Three calls for four events, because the mouse move did not reach the callback.
    EXPECT_EQ(seen.types(), (std::vector{InputEventType::keyDown, InputEventType::keyDown, InputEventType::keyUp}));
    for (auto id : seen.threads)
        EXPECT_EQ(id, tapThread.id());
}

TEST_F(SimInputSystemTest, KeysOutsideTheInterceptedChordsAreOnlyWatchedAndTheirKeyUpsFollow)
{
    auto tap = makeTap();
    ASSERT_TRUE(tap->addToRunLoop(tapThread.loop()));
    KeyChordSet keys;
    keys.add(0, InputEventFlags::control);
    keys.add(1, 0);
    // From here on a verdict counts only for these chords. The first press of key 0 below carries
    // no Control, so it is delivered although the callback returns null for it.
    tap->setInterceptedKeys(keys);

    // Key 0 is intercepted only with Control (caps lock does not matter);
    // key 1 without modifiers. A key-up follows its key-down even when the
    // modifiers changed in between: it is dropped with it, or released as
    // what it was rewritten into. One whose key-down came before the tap is
    // not the tap's.
    input.send({InputEvent::keyboard(0, true), InputEvent::keyboard(0, false),
                InputEvent::keyboard(0, true, InputEventFlags::control | InputEventFlags::alphaShift),
                InputEvent::keyboard(0, false), InputEvent::keyboard(1, true, InputEventFlags::shift),
                InputEvent::keyboard(1, true), InputEvent::keyboard(1, false, InputEventFlags::shift),
                InputEvent::keyboard(3, false)});
    settle();

    const std::vector<SimInputRecord> expected{
        {InputEvent::keyboard(0, true), SimEventOrigin::device, SimEventFate::delivered},
        {InputEvent::keyboard(0, false), SimEventOrigin::device, SimEventFate::delivered},
        {InputEvent::keyboard(0, true, InputEventFlags::control | InputEventFlags::alphaShift), SimEventOrigin::device,
         SimEventFate::swallowed},
        {InputEvent::keyboard(0, false), SimEventOrigin::device, SimEventFate::swallowed},
        {InputEvent::keyboard(1, true, InputEventFlags::shift), SimEventOrigin::device, SimEventFate::delivered},
        {InputEvent::keyboard(2, true), SimEventOrigin::device, SimEventFate::delivered},
        {InputEvent::keyboard(2, false), SimEventOrigin::device, SimEventFate::delivered},
        {InputEvent::keyboard(3, false), SimEventOrigin::device, SimEventFate::delivered},
    };
    EXPECT_EQ(input.records(), expected);
    // Watched keys reach the callback all the same.
    EXPECT_EQ(seen.types().size(), 8u);
}

TEST_F(SimInputSystemTest, PostedEventsComeAfterTheEventsAlreadyQueuedAndOnlyPointerOnesPassThePostersTap)
{
    // The tap posts key 9 and a click whenever it sees key 5, as a paste
    // synthesis and a click synthesis do; it would swallow both.
    const auto click = InputEvent::mouse(InputEventType::leftMouseDown, {3, 4});
    // The callback captures the test's locals by reference and posts from inside the tap's own
    // thread, while the event it was called for is still undecided.
    auto tap = input.createSessionEventTap(keysAndClicks, [&](InputEventType type, InputEvent& event) -> InputEvent* {
        seen.add(type, event);
        if (event.integerValueField(InputEventField::keyboardEventKeycode) == 5) {
            input.post(InputEvent::keyboard(9, true, InputEventFlags::command));
            input.post(click);
            return &event;
        }
        // Everything but keys 5 and 6 is refused. Key 9 being delivered thus proves that it went
        // around this tap, and the click being swallowed proves that it did not.
        return type == InputEventType::keyDown && event.integerValueField(InputEventField::keyboardEventKeycode) == 6
            ? &event
            : nullptr;
    });
    ASSERT_TRUE(tap->addToRunLoop(tapThread.loop()));

    // Key 6 is already queued when the callback for key 5 posts, so the order comes out as 5, 6,
    // 9, click.
    input.send({InputEvent::keyboard(5, true), InputEvent::keyboard(6, true)});
    settle();

    const std::vector<SimInputRecord> expected{
        {InputEvent::keyboard(5, true), SimEventOrigin::device, SimEventFate::delivered},
        {InputEvent::keyboard(6, true), SimEventOrigin::device, SimEventFate::delivered},
        {InputEvent::keyboard(9, true, InputEventFlags::command), SimEventOrigin::posted, SimEventFate::delivered},
        {click, SimEventOrigin::posted, SimEventFate::swallowed},
    };
    EXPECT_EQ(input.records(), expected);
    EXPECT_EQ(seen.types(), (std::vector{InputEventType::keyDown, InputEventType::keyDown, InputEventType::leftMouseDown}));
    EXPECT_EQ(input.posted(), (std::vector{InputEvent::keyboard(9, true, InputEventFlags::command), click}));
    // posted() is one flat list, while posts() keeps a group for each call to post().
    EXPECT_EQ(input.posts(), (std::vector<std::vector<InputEvent>>{
                                 {InputEvent::keyboard(9, true, InputEventFlags::command)}, {click}}))
        << "two posts, kept apart";
}

TEST_F(SimInputSystemTest, TapNeedsAccessibility)
{
    trust->setAccessibilityTrusted(false);
    // The permission is checked when a tap is created: the same system refuses with null now and
    // creates one as soon as trust is back.
    EXPECT_EQ(makeTap(), nullptr);
    trust->setAccessibilityTrusted(true);
    EXPECT_NE(makeTap(), nullptr);
}

TEST_F(SimInputSystemTest, TapMadeBeforeInputMonitoringNeverSeesKeys)
{
    trust->setListenEventAccess(false);
    // Created while listening is denied. The tap is still made and hears clicks, but granting
    // access afterwards does not widen what it sees.
    auto early = makeTap();
    ASSERT_TRUE(early->addToRunLoop(tapThread.loop()));
    trust->setListenEventAccess(true);

    input.send({InputEvent::keyboard(0, true), InputEvent::mouse(InputEventType::leftMouseDown, {0, 0})});
    settle();
    EXPECT_EQ(seen.types(), std::vector{InputEventType::leftMouseDown});
    // Both got through, the press of key 0 too, which the callback would have swallowed had it
    // been called.
    EXPECT_EQ(input.delivered().size(), 2u);

    // A new tap is what picks up the access granted since; the old one is ended first so that only
    // the new one is in the stream.
    early->invalidate();
    auto fresh = makeTap();
    ASSERT_TRUE(fresh->addToRunLoop(tapThread.loop()));
    input.send(InputEvent::keyboard(0, true));
    settle();
    EXPECT_EQ(input.swallowed(), std::vector{InputEvent::keyboard(0, true)});
}

TEST_F(SimInputSystemTest, TapPassesEverythingUnlessAddedToARunningLoopAndEnabled)
{
    auto tap = makeTap();
    input.send(InputEvent::keyboard(0, true)); // not on a run loop yet
    settle();
    ASSERT_TRUE(tap->addToRunLoop(tapThread.loop()));
    tap->setEnabled(false);
    input.send(InputEvent::keyboard(0, true));
    settle();

    EXPECT_TRUE(seen.calls.empty());
    // One press from before the tap had a run loop and one from while it was disabled.
    EXPECT_EQ(input.delivered().size(), 2u);

    tap->setEnabled(true);
    input.send(InputEvent::keyboard(0, true));
    settle();
    // The same tap works again once enabled, with no need to create it or add it to the loop anew.
    EXPECT_EQ(input.swallowed().size(), 1u);
}

TEST_F(SimInputSystemTest, EventWaitingForATapPassesWhenTheTapIsInvalidated)
{
    auto idle = std::make_shared<RunLoop>(); // nobody runs it: the tap is never serviced
    auto tap = makeTap();
    ASSERT_TRUE(tap->addToRunLoop(idle));

    // The stream hands the event to the tap before send() returns: held up
    // by the unserviced tap from then on.
    input.send(InputEvent::keyboard(0, true));
    // A zero limit asks for the present state without waiting; false means that the event is still
    // held.
    EXPECT_FALSE(input.waitUntilIdle(Duration::zero()));
    EXPECT_TRUE(input.delivered().empty());

    // Ending the tap settles the event it held: it is delivered unchanged, though the callback
    // would have dropped key 0. The tap cannot be put on a loop again afterwards.
    tap->invalidate();
    settle();
    EXPECT_EQ(input.delivered(), std::vector{InputEvent::keyboard(0, true)});
    EXPECT_FALSE(tap->isValid());
    EXPECT_FALSE(tap->isEnabled());
    EXPECT_FALSE(tap->addToRunLoop(tapThread.loop()));
    EXPECT_EQ(input.validTapCount(), 0u);
}

TEST_F(SimInputSystemTest, ReleasingTheLastHandleEndsTheTap)
{
    auto tap = makeTap();
    ASSERT_TRUE(tap->addToRunLoop(tapThread.loop()));
    // The tap is already on a run loop here, so this also shows that being on one does not keep it
    // valid.
    tap.reset();
    input.send(InputEvent::keyboard(0, true));
    settle();
    EXPECT_EQ(input.validTapCount(), 0u);
    EXPECT_EQ(input.delivered().size(), 1u);
}

TEST_F(SimInputSystemTest, NewestTapSeesEventsFirstAndTheNextSeesItsResult)
{
    auto older = makeTap();
    ASSERT_TRUE(older->addToRunLoop(tapThread.loop()));
    // Has no lock: it is written on the tap's thread and read only after settle(). It is declared
    // before the tap that refers to it, so the tap's handle goes first.
    std::vector<std::int64_t> newerSaw;
    auto newer = input.createSessionEventTap(keysAndClicks, [&](InputEventType, InputEvent& event) {
        newerSaw.push_back(event.integerValueField(InputEventField::keyboardEventKeycode));
        event.setIntegerValueField(InputEventField::keyboardEventKeycode, 1); // the older tap turns 1 into 2
        return &event;
    });
    ASSERT_TRUE(newer->addToRunLoop(tapThread.loop()));

    // Key 7 reaches the newer tap, which makes it 1, and the older tap turns 1 into 2. In the
    // opposite order the older one would leave 7 alone and key 1 would be delivered.
    input.send(InputEvent::keyboard(7, true));
    settle();
    EXPECT_EQ(newerSaw, std::vector<std::int64_t>{7});
    EXPECT_EQ(input.delivered(), std::vector{InputEvent::keyboard(2, true)});
}

TEST_F(SimInputSystemTest, SystemDisableDeliversItsNoticeOnTheTapThreadAndLeavesTheTapDisabled)
{
    auto tap = makeTap();
    ASSERT_TRUE(tap->addToRunLoop(tapThread.loop()));

    input.disableTapsByTimeout();
    input.send(InputEvent::keyboard(0, true));
    settle();
    // The tap is already disabled by the timeout at this point and is still told of the second
    // reason.
    input.disableTapsByUserInput();
    ASSERT_TRUE(input.waitUntilIdle(waitLimit));
    tapThread.loop()->enqueueAndWait([] {}); // the notices travel through the tap's run loop

    EXPECT_FALSE(tap->isEnabled());
    EXPECT_EQ(input.delivered(), std::vector{InputEvent::keyboard(0, true)});
    // The notices arrive although the tap's mask does not name their types. The press of key 0 is
    // missing because the tap was disabled by then.
    EXPECT_EQ(seen.types(),
              (std::vector{InputEventType::tapDisabledByTimeout, InputEventType::tapDisabledByUserInput}));
    // A notice is about no particular event, so it comes with a default-constructed one.
    EXPECT_EQ(seen.calls.front().second, InputEvent());
    for (auto id : seen.threads)
        EXPECT_EQ(id, tapThread.id());
}

TEST(SimInputSystem, SlowCallbackGetsItsTapDisabledByTimeout)
{
    // Builds its own system instead of using the fixture's, to set a tap limit of 5 ms, well below
    // the 30 ms the callback sleeps.
    SimInputSystem input(std::make_shared<SimProcessTrust>(true, true), std::chrono::milliseconds(5));
    LoopThread tapThread;
    std::vector<InputEventType> seen;
    auto tap = input.createSessionEventTap(keysAndClicks, [&](InputEventType type, InputEvent& event) {
        seen.push_back(type);
        if (type == InputEventType::keyDown)
            std::this_thread::sleep_for(std::chrono::milliseconds(30)); // a handler that is too slow
        return &event;
    });
    ASSERT_TRUE(tap->addToRunLoop(tapThread.loop()));

    input.send({InputEvent::keyboard(0, true), InputEvent::keyboard(0, false)});
    ASSERT_TRUE(input.waitUntilIdle(waitLimit));
    // The callback may still be asleep when the stream is idle, as its press passed at the limit.
    // This empty task runs behind it and the notice on the same loop, so seen can then be read
    // without a lock.
    tapThread.loop()->enqueueAndWait([] {});

    EXPECT_FALSE(tap->isEnabled());
    // No keyUp here: the release found the tap disabled and was delivered without a call.
    EXPECT_EQ(seen, (std::vector{InputEventType::keyDown, InputEventType::tapDisabledByTimeout}));
    EXPECT_EQ(input.delivered().size(), 2u);
}

TEST_F(SimInputSystemTest, RunLoopSourceFailureIsScriptable)
{
    // Only adding to a run loop fails; the tap itself is still created, and the same tap can be
    // added once the switch is off.
    input.setRunLoopSourcesFail(true);
    auto tap = makeTap();
    EXPECT_FALSE(tap->addToRunLoop(tapThread.loop()));
    input.setRunLoopSourcesFail(false);
    EXPECT_TRUE(tap->addToRunLoop(tapThread.loop()));
}

TEST_F(SimInputSystemTest, KeyboardEventsStartFromTheSessionsHeldModifiers)
{
    input.send(InputEvent(InputEventType::flagsChanged));
    auto shiftDown = InputEvent(InputEventType::flagsChanged);
    shiftDown.setFlags(InputEventFlags::shift | InputEventFlags::nonCoalesced);
    input.send(shiftDown);
    settle();

    // The new event takes over the held Shift but not nonCoalesced, which was set on the same
    // flagsChanged event and is no held modifier.
    EXPECT_EQ(input.createKeyboardEvent(EventSourceStateID::combinedSessionState, 9, true),
              InputEvent::keyboard(9, true, InputEventFlags::shift));
    // The private state starts without modifiers even while the session holds Shift.
    EXPECT_EQ(input.createKeyboardEvent(EventSourceStateID::privateState, 9, false), InputEvent::keyboard(9, false));
    input.setEventCreationFails(true);
    EXPECT_EQ(input.createKeyboardEvent(EventSourceStateID::hidSystemState, 9, true), std::nullopt);
}

} // namespace
} // namespace platform

namespace platform {
namespace {

TEST(SimPointerControl, AScrollIsPostedWhereThePointerWasWarpedAndPassesATapLikeADevicesScroll)
{
    auto trust = std::make_shared<SimProcessTrust>(true, true);
    SimInputSystem input(trust);
    EXPECT_EQ(input.location(), (InputPoint{0, 0}));
    // Has to come before the scroll, which is stamped with the pointer's location at that time.
    EXPECT_TRUE(input.warp({120, 80}));
    EXPECT_TRUE(input.postScrollWheel(-42));
    ASSERT_TRUE(input.waitUntilIdle(waitLimit));

    // Must stop the test when nothing was delivered, since front() on an empty vector is
    // undefined.
    ASSERT_EQ(input.delivered().size(), 1u);
    const auto scroll = input.delivered().front();
    EXPECT_EQ(scroll.type(), InputEventType::scrollWheel);
    EXPECT_EQ(scroll.location(), (InputPoint{120, 80}));
    EXPECT_EQ(scroll.integerValueField(InputEventField::scrollWheelEventPointDeltaAxis1), -42);
    EXPECT_EQ(input.posted(), input.delivered());

    input.setEventCreationFails(true);
    EXPECT_FALSE(input.postScrollWheel(5));
    // Still just the first scroll: an event that could not be created leaves nothing behind in the
    // record.
    EXPECT_EQ(input.posted().size(), 1u);
}

TEST(SimPointerControl, TheUsersMouseEventsMoveThePointerAndHoldItsButtonsUntilReleased)
{
    auto trust = std::make_shared<SimProcessTrust>(true, true);
    SimInputSystem input(trust);
    EXPECT_EQ(input.pressedMouseButtons(), 0u);

    // The press puts the pointer at 40,30 and the drag takes it to 90,35. Left is bit 0 and right
    // is bit 1, so both held gives 0b11.
    input.send({InputEvent::mouse(InputEventType::leftMouseDown, {40, 30}),
                InputEvent::mouse(InputEventType::leftMouseDragged, {90, 35}),
                InputEvent::mouse(InputEventType::rightMouseDown, {90, 35})});
    // Read without waiting for the stream to be idle: buttons and location are up to date when
    // send() returns.
    EXPECT_EQ(input.pressedMouseButtons(), 0b11u);
    EXPECT_EQ(input.location(), (InputPoint{90, 35}));

    // Clears bit 0 alone, taking 0b11 to 0b10, and moves the pointer as well, since a release
    // carries a location too.
    input.send(InputEvent::mouse(InputEventType::leftMouseUp, {95, 40}));
    EXPECT_EQ(input.pressedMouseButtons(), 0b10u);
    // Keys leave the pointer alone.
    input.send(InputEvent::keyboard(9, true));
    EXPECT_EQ(input.pressedMouseButtons(), 0b10u);
    EXPECT_EQ(input.location(), (InputPoint{95, 40}));
    ASSERT_TRUE(input.waitUntilIdle(waitLimit));
}

} // namespace
} // namespace platform
