// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11PressMatcher.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using Clock = X11PressMatcher::Clock;
using Verdict = X11PressMatcher::Verdict;
using namespace std::chrono_literals;

constexpr xcb_keycode_t c = 54;
constexpr xcb_timestamp_t pressed = 1000;

// A grabbed press that the server sent right after its raw press, but that
// was read long after it (a busy machine): the tap still decides it, and the
// chord never slips through to the application.
TEST(X11PressMatcherTest, AGrabbedPressReadLateIsStillDecided)
{
    X11PressMatcher presses;
    const auto start = Clock::time_point{} + 1h;
    const auto chord = InputEvent::keyboard(8, true, 0);
    presses.expect(chord, c, pressed, start + 30ms);
    EXPECT_EQ(presses.deadline(), start + 30ms);

    EXPECT_FALSE(presses.due(start + 29ms));
    const auto fence = presses.due(start + 31ms);
    ASSERT_TRUE(fence) << "a fence is sent rather than the press given up";
    EXPECT_FALSE(presses.deadline()) << "one fence is enough";
    EXPECT_FALSE(presses.due(start + 50ms));

    const auto grabbed = presses.grabbed(c, pressed);
    EXPECT_EQ(grabbed.verdict, Verdict::decide);
    EXPECT_EQ(grabbed.event, chord);
    EXPECT_FALSE(presses.fenced(*fence)) << "the fence that follows finds nothing left";
}

// The cases where no grabbed press comes, or it is not the user's.
TEST(X11PressMatcherTest, APressNoGrabCaughtIsWatchedOnceAndItsGrabbedPressPasses)
{
    const auto start = Clock::time_point{} + 1h;
    const auto chord = InputEvent::keyboard(8, true, 0);
    {
        // Nothing else comes: the fence tells.
        X11PressMatcher presses;
        presses.expect(chord, c, pressed, start + 30ms);
        const auto fence = presses.due(start + 30ms);
        ASSERT_TRUE(fence);
        EXPECT_FALSE(presses.fenced(*fence + 1)) << "an older fence";
        EXPECT_EQ(presses.fenced(*fence), chord);
        EXPECT_FALSE(presses.settle());
        // A grab that catches it after all (it cannot, but then) passes it.
        EXPECT_EQ(presses.grabbed(c, pressed).verdict, Verdict::pass);
    }
    {
        // Another event comes first.
        X11PressMatcher presses;
        presses.expect(chord, c, pressed, start + 30ms);
        EXPECT_EQ(presses.settle(), chord);
        EXPECT_FALSE(presses.settle());
        EXPECT_FALSE(presses.due(start + 1s));
    }
    {
        // Our own press, and one never seen raw.
        X11PressMatcher presses;
        presses.note(c, pressed, true);
        EXPECT_EQ(presses.grabbed(c, pressed).verdict, Verdict::pass);
        EXPECT_EQ(presses.grabbed(c, pressed + 1).verdict, Verdict::unknown);
        EXPECT_FALSE(presses.grabbed(c, pressed + 1).event);
    }
}

// Key events within one millisecond share their timestamp. A press our own
// grab on the root takes comes without a raw copy; an earlier raw press of
// the same key and time must not pass it off as a passive grab's press,
// which would let it through unrecorded (a Control typed again at once lost).
TEST(X11PressMatcherTest, OnlyTheRawPressJustBeforeAGrabbedPressIsItsOwn)
{
    const auto start = Clock::time_point{} + 1h;
    const auto chord = InputEvent::keyboard(8, true, 0);
    constexpr xcb_keycode_t control = 37;
    struct Case {
        const char* name;
        void (*raw)(X11PressMatcher&, Clock::time_point);
        bool sawRaw;
        Verdict verdict;
    };
    const Case cases[] = {
        {"watched press, then its release",
         [](X11PressMatcher& p, Clock::time_point) {
             p.note(control, pressed, false);
             p.released();
         },
         false, Verdict::unknown},
        {"watched press, then another key's press",
         [](X11PressMatcher& p, Clock::time_point) {
             p.note(control, pressed, false);
             p.note(c, pressed, false);
         },
         false, Verdict::unknown},
        {"our own press, then its release",
         [](X11PressMatcher& p, Clock::time_point) {
             p.note(control, pressed, true);
             p.released();
         },
         false, Verdict::unknown},
        {"an expected press settled by a release",
         [](X11PressMatcher& p, Clock::time_point now) {
             p.expect(InputEvent::keyboard(8, true, 0), control, pressed, now + 30ms);
             EXPECT_TRUE(p.settle());
             p.released();
         },
         false, Verdict::unknown},
        {"watched press just before",
         [](X11PressMatcher& p, Clock::time_point) { p.note(control, pressed, false); }, true, Verdict::pass},
    };
    for (const auto& row : cases) {
        X11PressMatcher presses;
        row.raw(presses, start);
        EXPECT_EQ(presses.sawRaw(control, pressed), row.sawRaw) << row.name;
        EXPECT_EQ(presses.grabbed(control, pressed).verdict, row.verdict) << row.name;
        EXPECT_FALSE(presses.sawRaw(control, pressed)) << row.name << ": a raw press matches one grabbed press";
    }
    // A pending press is matched once; a second grabbed press of the same
    // time is not its own.
    X11PressMatcher presses;
    presses.expect(chord, control, pressed, start + 30ms);
    EXPECT_EQ(presses.grabbed(control, pressed).verdict, Verdict::decide);
    EXPECT_FALSE(presses.sawRaw(control, pressed));
    EXPECT_EQ(presses.grabbed(control, pressed).verdict, Verdict::unknown);
}

} // namespace
} // namespace platform
