// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/GlobalHotKey.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"
#include "Platform/HotKeys/sim/SimHotKeys.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

constexpr std::uint16_t escape = 53;
// The same chord as taskManagerHotKey: 0x40000 | 0x20000 = 0x60000, with key code 53.
constexpr std::uint64_t controlShift = HotKeyCombo::controlFlag | HotKeyCombo::shiftFlag;

// A press enters through the simulated system and its action is queued on the scheduler's main
// queue, so fired changes only once the scheduler runs.
class GlobalHotKeyTest : public ::testing::Test {
protected:
    // Every hot key made here has the same id, signature and counter, so a test with two of them
    // cannot tell from fired which one ran.
    std::unique_ptr<GlobalHotKey> makeHotKey()
    {
        auto made = std::make_unique<GlobalHotKey>(system, scheduler.mainQueue(), 1, "TMgr");
        made->onFire = [this] { ++fired; };
        return made;
    }
    // A press of the chord; whether a hot key of ours took it.
    bool press(std::uint64_t flags = controlShift)
    {
        // The answer is taken before the queue is drained: it says who claimed the chord, while
        // fired says whether the action ran.
        const bool taken = system.press(escape, flags);
        scheduler.runUntilIdle();
        return taken;
    }

    platform::VirtualScheduler scheduler;
    platform::SimHotKeys system;
    int fired = 0;
};

TEST_F(GlobalHotKeyTest, ControlShiftEscapeFiresOnTheMainQueueOncePerPressHoweverOftenItIsRegistered)
{
    auto hotKey = makeHotKey();
    // One byte per character, first character highest: T 54, M 4D, g 67, r 72.
    EXPECT_EQ(hotKey->signature(), 0x544D6772u); // "TMgr"
    hotKey->registerHotKey(taskManagerHotKey);
    hotKey->registerHotKey(taskManagerHotKey);
    ASSERT_TRUE(hotKey->isRegistered());

    // Pressed directly, as the press() helper would drain the queue before the next check could
    // see fired still at 0.
    EXPECT_TRUE(system.press(escape, controlShift));
    EXPECT_EQ(fired, 0) << "the action runs on the main queue, not in the press";
    scheduler.runUntilIdle();
    EXPECT_EQ(fired, 1) << "one registration, one action";
    EXPECT_TRUE(press(controlShift | 0x10000)) << "Caps Lock changes nothing";
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(press(HotKeyCombo::controlFlag));
    EXPECT_EQ(fired, 2);

    // One call with no combo frees the chord even after two registrations.
    hotKey->registerHotKey(std::nullopt);
    EXPECT_FALSE(hotKey->isRegistered());
    EXPECT_FALSE(system.holds(escape, controlShift));
    EXPECT_FALSE(press());
    EXPECT_EQ(fired, 2);
}

TEST_F(GlobalHotKeyTest, AnotherIdentifiersPressIsNotHandledAndRunsNothing)
{
    auto hotKey = makeHotKey();
    EXPECT_EQ(hotKey->handleHotKeyEvent({platform::hotKeySignature("TMgr"), 1}),
              platform::HotKeyEventResult::notHandled)
        << "nothing registered yet";
    hotKey->registerHotKey(taskManagerHotKey);

    // Each identifier differs from ours in one half only, so both the id and the signature have to
    // be compared.
    for (const platform::HotKeyIdentifier other :
         {platform::HotKeyIdentifier{platform::hotKeySignature("TMgr"), 2},
          platform::HotKeyIdentifier{platform::hotKeySignature("Clip"), 1}}) {
        EXPECT_EQ(hotKey->handleHotKeyEvent(other), platform::HotKeyEventResult::notHandled);
        // Calling fire directly skips the check in handleHotKeyEvent, so fire has to turn away a
        // foreign identifier itself.
        hotKey->fire(other.id, other.signature);
    }
    scheduler.runUntilIdle();
    EXPECT_EQ(fired, 0);

    EXPECT_EQ(hotKey->handleHotKeyEvent({platform::hotKeySignature("TMgr"), 1}), platform::HotKeyEventResult::handled);
    scheduler.runUntilIdle();
    EXPECT_EQ(fired, 1);
}

TEST_F(GlobalHotKeyTest, AChordAnotherProgramHoldsLeavesItUnregisteredAndADestroyedHotKeyLetsGo)
{
    system.takeByAnotherProgram(escape, controlShift);
    auto refused = makeHotKey();
    refused->registerHotKey(taskManagerHotKey);
    EXPECT_FALSE(refused->isRegistered());

    auto hotKey = makeHotKey();
    // A different chord, since Control+Shift+Escape is still taken and would be refused again.
    hotKey->registerHotKey(HotKeyCombo{40, HotKeyCombo::commandFlag | HotKeyCombo::optionFlag, "K"});
    ASSERT_TRUE(hotKey->isRegistered());
    // A press queued just before the hot key goes runs nothing.
    EXPECT_TRUE(system.press(40, HotKeyCombo::commandFlag | HotKeyCombo::optionFlag));
    // Destroyed between the press and the drain, while its action may still be waiting on the
    // queue.
    hotKey.reset();
    scheduler.runUntilIdle();
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(system.holds(40, HotKeyCombo::commandFlag | HotKeyCombo::optionFlag));
}

} // namespace
} // namespace tervalin::app
