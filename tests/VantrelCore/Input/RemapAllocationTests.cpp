// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/FinderMouseSelectionSession.h"
#include "VantrelCore/Input/HotKeyMatching.h"
#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Input/KeyboardRemapSession.h"
#include "VantrelCore/Input/ScrollTransform.h"

#include "tests/VantrelCore/Input/RemapTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Counts every heap allocation of this test program, so that a test can
// show that the per-event paths of the event tap allocate nothing.
namespace {
// Replaces the program's global operator new with a counting one and checks that handling key,
// mouse and scroll events leaves the count unchanged. The fixture builds its configurations before
// any measuring starts, because building them may allocate by itself. A helper reads the counter
// before and after a piece of work and returns the difference. Each test stores that difference
// first and asserts on it afterwards, so that nothing the test framework allocates gets into the
// result.
std::atomic<long> allocations{0};
// Results go here so that the calls under test are not optimised away.
volatile long sink = 0;
}

// GCC cannot see that these operators pair malloc with free, and warns of
// a mismatch where it inlines them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    // Counted before the malloc, so a request that then fails is counted too. Relaxed order is
    // enough, as the counter guards no other data.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, while operator new must return a distinct pointer even for size
    // 0, so an empty request asks for one byte.
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

// Must pair with the malloc above. The sized form below does the same, since free needs no size.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace vantrel::core {
namespace {

using namespace remap_test;

class PerEventAllocation : public ::testing::Test {
protected:
    PerEventAllocation()
    {
        // The key is the bundle identifier that activeConfig() puts in front by default, so this
        // custom profile is the one for the front application of `custom`.
        custom.keyboard.appProfiles[editor] = {AppKeyboardPolicy::custom,
                                               {{KeyboardChordID::copy, false}, {KeyboardChordID::undo, true}}};
        custom.keyboard.appProfiles["com.example.other"] = {AppKeyboardPolicy::native, {}};
    }

    // Takes the work as a template parameter rather than a std::function, whose construction could
    // itself allocate. The counter is shared by the whole process, so an allocation on another
    // thread during the work would count as well.
    template <typename Work>
    long allocationsDuring(Work&& work)
    {
        const long before = allocations.load();
        work();
        return allocations.load() - before;
    }

    // The last identifier is too long for the small-string buffer of the common standard
    // libraries, so a path that copied it would show up in the count.
    const EffectiveConfig configs[5] = {activeConfig(),
                                        activeConfig(editor, KeyboardMode::swap),
                                        activeConfig(finder),
                                        activeConfig(terminal),
                                        activeConfig("com.example.unlisted.application.with.a.long.identifier")};
    EffectiveConfig custom = activeConfig();
};

TEST_F(PerEventAllocation, KeyboardPathAllocatesNothing)
{
    KeyboardRemapSession session;
    const std::uint16_t keys[] = {KeyCode::c, KeyCode::v, KeyCode::home, KeyCode::pageDown, KeyCode::returnKey,
                                  KeyCode::forwardDelete, KeyCode::l, KeyCode::escape, 300};
    const std::int64_t modifiers[] = {0, Ct, Cm, Ct | Sh, Sh | Fn};

    // Pointers, so that walking the configurations copies none of them. 6 configurations, 9 keys
    // and 5 modifier sets give 270 rounds.
    const EffectiveConfig* const all[] = {&configs[0], &configs[1], &configs[2], &configs[3], &configs[4], &custom};
    const long counted = allocationsDuring([&] {
        for (const EffectiveConfig* cfg : all)
            for (std::uint16_t key : keys)
                for (std::int64_t mods : modifiers) {
                    // Both events are built inside the measured work, so creating a platform key
                    // event has to be free of allocations too.
                    platform::InputEvent press = keyEvent(down(key, mods));
                    platform::InputEvent release = keyEvent(up(key, mods));
                    // The matchers run in a statement of their own before the remapping, so they
                    // see the press as typed.
                    sink = sink + matchesKillSwitch(press, *cfg) + matchesActivityMonitorHotKey(press, *cfg)
                        + matchesScreenshotHotKey(press, *cfg) + matchesLauncherHotKey(press, *cfg)
                        + matchesClipboardHotKey(press, *cfg) + matchedScreenshotMode(press, *cfg).has_value();
                    sink = sink + static_cast<long>(session.remap(press, *cfg).flags())
                        + static_cast<long>(session.remap(release, *cfg).flags());
                }
    });
    EXPECT_EQ(counted, 0);
}

TEST_F(PerEventAllocation, MouseAndScrollPathsAllocateNothing)
{
    FinderMouseSelectionSession session;
    const long counted = allocationsDuring([&] {
        for (const EffectiveConfig& cfg : configs) {
            // One session sees down, drag and up in this order for each configuration, a whole
            // drag with Control held.
            for (auto type : {platform::InputEventType::leftMouseDown, platform::InputEventType::leftMouseDragged,
                              platform::InputEventType::leftMouseUp}) {
                platform::InputEvent click = platform::InputEvent::mouse(type, {1, 2}, KeyboardEventFlags::control);
                sink = sink + static_cast<long>(session.remap(click, cfg).flags());
            }
            // One stepped wheel and one continuous snapshot, so that the settings of both device
            // classes are used.
            for (const ScrollEventSnapshot& fields :
                 {ScrollEventSnapshot{-1, 0, -4, 0, -3, 0, false}, ScrollEventSnapshot{5, 2, 50, 20, 9, 3, true}}) {
                platform::InputEvent scroll(platform::InputEventType::scrollWheel);
                applyScrollEventSnapshot(scroll, fields);
                sink = sink + transformScroll(scroll, cfg).integerValueField(
                                  platform::InputEventField::scrollWheelEventDeltaAxis1);
            }
        }
    });
    EXPECT_EQ(counted, 0);
}

} // namespace
} // namespace vantrel::core
