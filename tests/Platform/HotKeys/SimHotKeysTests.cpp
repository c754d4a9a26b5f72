// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/HotKeys/sim/SimHotKeys.h"
#include "Platform/Input/InputEventFlags.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Checks the simulated hot keys without a display or threads. A press only queues the action on
// the scheduler's main queue, and nothing runs until runUntilIdle, so each test can look at the
// counters before and after. A registration lasts as long as the object registerHotKey returns,
// and a chord held elsewhere gives a null one.
constexpr std::uint16_t escape = 53;
constexpr std::uint64_t controlShift = InputEventFlags::control | InputEventFlags::shift;

class SimHotKeysTest : public ::testing::Test {
protected:
    VirtualScheduler scheduler;
    std::shared_ptr<Queue> main = scheduler.mainQueue();
    SimHotKeys hotKeys;
    int fired = 0;
};

TEST_F(SimHotKeysTest, FiresOnItsChordWhateverCapsLockSaysAndStopsOnceDestroyed)
{
    auto registration = hotKeys.registerHotKey(escape, controlShift, {hotKeySignature("TMgr"), 1}, main, [&] { ++fired; });
    ASSERT_TRUE(registration);
    // Caps Lock is left out of the comparison, but Control without Shift is another chord and
    // finds no taker.
    EXPECT_TRUE(hotKeys.press(escape, controlShift | InputEventFlags::alphaShift));
    EXPECT_FALSE(hotKeys.press(escape, InputEventFlags::control));
    EXPECT_EQ(fired, 0) << "the action runs on its queue";
    scheduler.runUntilIdle();
    EXPECT_EQ(fired, 1);

    // Dropping the registration is what frees the chord.
    registration.reset();
    EXPECT_FALSE(hotKeys.press(escape, controlShift));
    scheduler.runUntilIdle();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(hotKeys.holds(escape, controlShift));
}

TEST_F(SimHotKeysTest, ARegistrationAnswersNotHandledForAnotherIdentifier)
{
    int other = 0;
    auto first = hotKeys.registerHotKey(escape, controlShift, {hotKeySignature("TMgr"), 1}, main, [&] { ++fired; });
    auto second = hotKeys.registerHotKey(1, InputEventFlags::command, {hotKeySignature("Clip"), 2}, main, [&] { ++other; });
    // Signature and number must both match.
    EXPECT_EQ(first->handleHotKeyEvent({hotKeySignature("Clip"), 2}), HotKeyEventResult::notHandled);
    EXPECT_EQ(first->handleHotKeyEvent({hotKeySignature("TMgr"), 2}), HotKeyEventResult::notHandled);
    // A handled event queues the action just as a press does, which is why other ends at 1 though
    // its chord is never pressed.
    EXPECT_EQ(second->handleHotKeyEvent({hotKeySignature("Clip"), 2}), HotKeyEventResult::handled);
    EXPECT_TRUE(hotKeys.press(escape, controlShift));
    scheduler.runUntilIdle();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(other, 1);
    // One byte per character, the first in the highest: T is 0x54, r is 0x72.
    EXPECT_EQ(hotKeySignature("TMgr"), 0x544D6772u);
    EXPECT_EQ(hotKeySignature(""), 0u);
}

TEST_F(SimHotKeysTest, AChordAnotherProgramHoldsIsRefused)
{
    hotKeys.takeByAnotherProgram(escape, controlShift);
    EXPECT_FALSE(hotKeys.registerHotKey(escape, controlShift, {1, 1}, main, [&] { ++fired; }));
    // Only the exact chord is taken; the same key with Control alone is still free.
    EXPECT_TRUE(hotKeys.registerHotKey(escape, InputEventFlags::control, {1, 1}, main, [&] { ++fired; }));
}

} // namespace
} // namespace platform
