// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/ScrollEventTransforming.h"
#include "VantrelCore/Input/ScrollTransform.h"

#include "tests/VantrelCore/Input/RemapTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vantrel::core {

// Checks how scroll deltas are inverted, scaled, clamped or turned into fixed notches, through a
// pure function on snapshots, a function that edits a platform event in place, and an object
// behind an interface. A table of rows covers the arithmetic with the pure form. The tests after
// it cover what the event forms add: they hand back the same event, write nothing when nothing
// changes, and obey the pointer switch. This printer has to stay in the snapshot's own namespace,
// outside the unnamed one, because GoogleTest finds it by argument-dependent lookup when a row
// fails.
inline void PrintTo(const ScrollEventSnapshot& s, std::ostream* out)
{
    *out << "{" << s.verticalDelta << ", " << s.horizontalDelta << ", " << s.pointVerticalDelta << ", "
         << s.pointHorizontalDelta << ", " << s.fixedPointVerticalDelta << ", " << s.fixedPointHorizontalDelta << ", "
         << (s.isContinuous ? "continuous" : "stepped") << "}";
}

namespace {

using remap_test::activeConfig;
using Limits = std::numeric_limits<std::int64_t>;

// A pointer section whose mouse and trackpad both scroll the same way.
EffectiveConfig scrolling(ScrollDirection direction, double speed, bool horizontalReversed = false,
                          bool stepped = false)
{
    EffectiveConfig cfg = activeConfig();
    // Both devices get the same values, so a row gives the same result whichever device class its
    // input has, except for stepping, which applies to the wheel alone.
    for (PointerDeviceSettings* settings : {&cfg.pointer.defaults.mouse, &cfg.pointer.defaults.trackpad}) {
        settings->scrollDirection = direction;
        settings->scrollSpeed = speed;
        settings->horizontalScrollReversed = horizontalReversed;
        settings->steppedScrolling = stepped;
    }
    return cfg;
}

// The last field is the continuity flag. False makes the snapshot count as a mouse, so the mouse
// settings apply.
ScrollEventSnapshot wheel(std::int64_t vertical, std::int64_t horizontal, std::int64_t pointV = 0,
                          std::int64_t pointH = 0, std::int64_t fixedV = 0, std::int64_t fixedH = 0)
{
    return {vertical, horizontal, pointV, pointH, fixedV, fixedH, false};
}

// Same argument order as wheel(), but continuous, so the trackpad settings apply and stepping
// never does.
ScrollEventSnapshot trackpad(std::int64_t vertical, std::int64_t horizontal, std::int64_t pointV = 0,
                             std::int64_t pointH = 0, std::int64_t fixedV = 0, std::int64_t fixedH = 0)
{
    return {vertical, horizontal, pointV, pointH, fixedV, fixedH, true};
}

// A line count as 16.16 fixed point, rounded to the nearest integer: 5.2 * 65536 = 340787.2 gives
// 340787.
std::int64_t fixedStep(double k) { return std::llround(k * 65536); }

// One case of the table. The name becomes part of the GoogleTest test name, so it must be unique
// and hold only letters, digits and underscores.
struct ScrollRow {
    std::string name;
    EffectiveConfig cfg;
    ScrollEventSnapshot input;
    ScrollEventSnapshot expected;
};

std::vector<ScrollRow> scrollRows()
{
    const auto mac = ScrollDirection::mac;
    const auto windows = ScrollDirection::windows;
    // Windows direction would invert the deltas, so an unchanged result in the rows for this and
    // the next configuration can only come from the gate.
    EffectiveConfig inactive = scrolling(windows, 1.0);
    inactive.windowsMode = false;
    EffectiveConfig paused = scrolling(windows, 1.0);
    paused.killSwitchEngaged = true;
    EffectiveConfig pointerOff = scrolling(windows, 1.0);
    pointerOff.pointer.enabled = false;
    EffectiveConfig defaults = activeConfig();
    // Stepping is on for both devices, yet the trackpad row expects a plain inversion, 10 to -10,
    // and no notch of 52.
    EffectiveConfig trackpadStepped = scrolling(mac, 1.0);
    trackpadStepped.pointer.defaults.trackpad.steppedScrolling = true;
    trackpadStepped.pointer.defaults.mouse.steppedScrolling = true;
    trackpadStepped.pointer.defaults.trackpad.scrollDirection = windows;
    // The two devices differ in direction, so the same input of 1 must stay 1 for a wheel and
    // become -1 for a trackpad. Mixing up the sections would fail one of the two rows.
    EffectiveConfig mouseMacTrackpadWindows = scrolling(mac, 1.0);
    mouseMacTrackpadWindows.pointer.defaults.trackpad.scrollDirection = windows;

    // 2^62 - 1. Times 4 this passes the 64-bit range, so the result must clamp to the limit
    // instead of wrapping around.
    const std::int64_t big = Limits::max() / 2;

    // Plain scaling multiplies and rounds halves away from zero: at 0.25, 2 becomes 0.5 and then
    // 1, while 1 becomes 0.25 and then 0. Finite speeds clamp to 0.25 to 4, and NaN and infinity
    // act as 1. 2^53 + 1 has no exact double, so at speed 1 a delta must not pass through floating
    // point. A stepped notch uses only the sign of the line delta. The expected sizes fit 1.6 +
    // 3.6 * speed lines: speed 1 gives 5.2, written as 5 lines, 52 points and 340787 in fixed
    // point.
    return {
        {"InactiveUntouched", inactive, wheel(3, 4, 30, 40, 5, 6), wheel(3, 4, 30, 40, 5, 6)},
        {"PausedUntouched", paused, wheel(3, 4, 30, 40, 5, 6), wheel(3, 4, 30, 40, 5, 6)},
        // The pure form does not look at the pointer switch; the event form does.
        {"PointerSwitchIgnoredByPureForm", pointerOff, wheel(1, 0), wheel(-1, 0)},
        {"MacAtNormalSpeedUnchanged", scrolling(mac, 1.0), wheel(3, -4, 30, -40, 5, -6), wheel(3, -4, 30, -40, 5, -6)},
        {"WindowsInvertsVerticalOnly", scrolling(windows, 1.0), trackpad(3, 4, 30, 40, 5, 6),
         trackpad(-3, 4, -30, 40, -5, 6)},
        {"WindowsReversedInvertsBoth", scrolling(windows, 1.0, true), trackpad(3, 4, 30, 40, 5, 6),
         trackpad(-3, -4, -30, -40, -5, -6)},
        {"MacIgnoresHorizontalReversed", scrolling(mac, 1.0, true), trackpad(3, 4), trackpad(3, 4)},
        {"SlowestSpeedRoundsHalvesAwayFromZero", scrolling(mac, 0.25), wheel(1, 2, -2, 3), wheel(0, 1, -1, 1)},
        {"SlowestSpeedNegativeHalves", scrolling(mac, 0.25), wheel(-1, -6, 6, -10), wheel(0, -2, 2, -3)},
        {"DoubleSpeed", scrolling(windows, 2.0), trackpad(3, -4, 30, -40, 5, -6), trackpad(-6, -8, -60, -80, -10, -12)},
        {"NaNSpeedActsAsOne", scrolling(mac, std::nan("")), wheel(7, 8), wheel(7, 8)},
        {"InfiniteSpeedActsAsOne", scrolling(mac, std::numeric_limits<double>::infinity()), wheel(7, 8), wheel(7, 8)},
        {"SpeedTenActsAsFour", scrolling(mac, 10.0), wheel(7, -8), wheel(28, -32)},
        {"SpeedZeroActsAsQuarter", scrolling(mac, 0.0), wheel(8, 6), wheel(2, 2)},
        {"NegativeSpeedActsAsQuarter", scrolling(mac, -3.0), wheel(8, 0), wheel(2, 0)},
        {"SaturatesAtTheTop", scrolling(mac, 4.0), trackpad(big, 0), trackpad(Limits::max(), 0)},
        {"SaturatesAtTheBottom", scrolling(windows, 4.0), trackpad(big, -big), trackpad(Limits::min(), Limits::min())},
        {"InvertingTheSmallestSaturates", scrolling(windows, 1.0), trackpad(Limits::min(), 0),
         trackpad(Limits::max(), 0)},
        {"NormalSpeedKeepsLargeDeltasExactly", scrolling(mac, 1.0), trackpad((1LL << 53) + 1, 0),
         trackpad((1LL << 53) + 1, 0)},

        // Stepped wheel mice.
        {"SteppedUpNotch", scrolling(mac, 1.0, false, true), wheel(1, 0, 7, 0, 9, 0),
         wheel(5, 0, 52, 0, fixedStep(5.2), 0)},
        {"SteppedSizeIgnored", scrolling(mac, 1.0, false, true), wheel(-7, 0, -70, 0, -9, 0),
         wheel(-5, 0, -52, 0, -fixedStep(5.2), 0)},
        {"SteppedWindowsInvertsVertical", scrolling(windows, 1.0, false, true), wheel(1, 1),
         wheel(-5, 5, -52, 52, -fixedStep(5.2), fixedStep(5.2))},
        {"SteppedOnlyHorizontalClearsVertical", scrolling(mac, 1.0, false, true), wheel(0, 2, 33, 44, 55, 66),
         wheel(0, 5, 0, 52, 0, fixedStep(5.2))},
        {"SteppedWithoutLineDeltasKeepsPixels", scrolling(windows, 2.0, true, true), wheel(0, 0, 33, 44, 55, 66),
         wheel(0, 0, 33, 44, 55, 66)},
        {"SteppedSlowest", scrolling(mac, 0.25, false, true), wheel(1, 0), wheel(3, 0, 25, 0, 163840, 0)},
        {"SteppedHalfSpeed", scrolling(mac, 0.5, false, true), wheel(1, 0), wheel(3, 0, 34, 0, fixedStep(3.4), 0)},
        {"SteppedDoubleSpeed", scrolling(mac, 2.0, false, true), wheel(1, 0), wheel(9, 0, 88, 0, fixedStep(8.8), 0)},
        {"SteppedFastest", scrolling(mac, 4.0, false, true), wheel(1, 0), wheel(16, 0, 160, 0, 1048576, 0)},
        {"SteppedBeyondFastest", scrolling(mac, 9.0, false, true), wheel(1, 0), wheel(16, 0, 160, 0, 1048576, 0)},
        {"SteppedBelowSlowest", scrolling(mac, 0.0, false, true), wheel(-1, 0), wheel(-3, 0, -25, 0, -163840, 0)},
        {"DefaultsStepAWheel", defaults, wheel(-1, 0, -4, 0, -3, 0), wheel(5, 0, 52, 0, fixedStep(5.2), 0)},
        {"DefaultsLeaveATrackpad", defaults, trackpad(-1, 2, -4, 5, -3, 6), trackpad(-1, 2, -4, 5, -3, 6)},
        {"TrackpadNeverSteps", trackpadStepped, trackpad(1, 0, 10, 0, 65536, 0), trackpad(-1, 0, -10, 0, -65536, 0)},
        {"TrackpadUsesItsOwnSettings", mouseMacTrackpadWindows, trackpad(1, 0), trackpad(-1, 0)},
        {"WheelUsesTheMouseSettings", mouseMacTrackpadWindows, wheel(1, 0), wheel(1, 0)},
    };
}

// Carries no state of its own; each row arrives through GetParam().
class ScrollTransformTable : public ::testing::TestWithParam<ScrollRow> {};

TEST_P(ScrollTransformTable, TransformsAsExpected)
{
    // The snapshot form returns a new value, so the row's input stays as it is and no platform
    // event is involved.
    EXPECT_EQ(transformScroll(GetParam().input, GetParam().cfg), GetParam().expected);
}

// Names each test after its row instead of its index, so a failure points to the row and adding
// rows does not rename the others.
INSTANTIATE_TEST_SUITE_P(Rows, ScrollTransformTable, ::testing::ValuesIn(scrollRows()),
                         [](const auto& row) { return row.param.name; });

// Puts a snapshot into a fresh scroll event, so that events built from equal fields can be
// compared whole.
platform::InputEvent scrollEvent(const ScrollEventSnapshot& fields)
{
    platform::InputEvent event(platform::InputEventType::scrollWheel);
    applyScrollEventSnapshot(event, fields);
    return event;
}

TEST(ScrollTransformEvent, WritesTheTransformedFields)
{
    platform::InputEvent event = scrollEvent(trackpad(3, 4, 30, 40, 5, 6));
    // Comparing addresses shows that the event passed in is edited and returned, not a copy.
    EXPECT_EQ(&transformScroll(event, scrolling(ScrollDirection::windows, 1.0)), &event);
    EXPECT_EQ(event, scrollEvent(trackpad(-3, 4, -30, 40, -5, 6)));
}

// A continuity field of 7 reads as continuous and would be written back as
// 1: it stays 7 exactly when nothing is written.
platform::InputEvent continuousSeven(std::int64_t vertical)
{
    // Sets the fields directly, because a snapshot holds continuity as a bool and could not carry
    // the 7.
    platform::InputEvent event(platform::InputEventType::scrollWheel);
    event.setIntegerValueField(platform::InputEventField::scrollWheelEventDeltaAxis1, vertical);
    event.setIntegerValueField(platform::InputEventField::scrollWheelEventIsContinuous, 7);
    return event;
}

TEST(ScrollTransformEvent, WritesNothingWhenNothingChanges)
{
    platform::InputEvent event = continuousSeven(3);
    // Mac direction at speed 1 leaves the 3 alone. Had the fields been written back all the same,
    // the 7 would now be 1 and the comparison below would fail.
    transformScroll(event, scrolling(ScrollDirection::mac, 1.0));
    EXPECT_EQ(event, continuousSeven(3));

    platform::InputEvent inverted = continuousSeven(3);
    // The counterpart: 3 becomes -3, so the fields are written and the continuity field is
    // normalised to 1.
    transformScroll(inverted, scrolling(ScrollDirection::windows, 1.0));
    EXPECT_EQ(scrollEventSnapshot(inverted), trackpad(-3, 0));
    EXPECT_EQ(inverted.integerValueField(platform::InputEventField::scrollWheelEventIsContinuous), 1);
}

TEST(ScrollTransformEvent, LeavesEverythingWhileGated)
{
    // Ungated, this configuration turns lines of 1 and 1 into -2 and 2, so a gate that fails to
    // hold is visible.
    EffectiveConfig cfg = scrolling(ScrollDirection::windows, 2.0);
    const platform::InputEvent original = scrollEvent(wheel(1, 1, 10, 10, 3, 3));
    // Starts from a fresh copy on each call, as the transformation edits in place. `cfg` is
    // captured by reference, so each call sees the switches as they stand then.
    const auto transformed = [&] {
        platform::InputEvent event = original;
        transformScroll(event, cfg);
        return event;
    };
    // Proves that the configuration does change this event. Without it the checks below would also
    // pass for a transformation that never did anything.
    ASSERT_NE(transformed(), original);

    cfg.pointer.enabled = false;
    EXPECT_EQ(transformed(), original);
    // Each switch is restored before the next one is thrown, so that every gate is shown to work
    // alone.
    cfg.pointer.enabled = true;
    cfg.killSwitchEngaged = true;
    EXPECT_EQ(transformed(), original);
    cfg.killSwitchEngaged = false;
    cfg.windowsMode = false;
    EXPECT_EQ(transformed(), original);
}

TEST(VantrelScrollEventTransformer, BehavesAsTheEventFormAndNeverSwallows)
{
    const VantrelScrollEventTransformer transformer;
    const ScrollEventTransforming& transforming = transformer;
    const EffectiveConfig cfg = activeConfig();
    // Under the defaults these three are a wheel that steps, a trackpad left as it is, and a wheel
    // with pixels but no line deltas.
    for (const ScrollEventSnapshot& fields : {wheel(-1, 0), trackpad(2, 3), wheel(0, 0, 5, 5)}) {
        platform::InputEvent viaInterface = scrollEvent(fields);
        // A second event is needed, because both calls edit the event they are given.
        platform::InputEvent direct = scrollEvent(fields);
        // The interface returns a pointer to the event to deliver; here it must be the very event
        // passed in.
        EXPECT_EQ(transforming.transform(viaInterface, cfg), &viaInterface);
        EXPECT_EQ(viaInterface, transformScroll(direct, cfg));
    }
}

TEST(ScrollEventSnapshot, ContinuousScrollingComesFromATrackpad)
{
    // The two snapshots differ in nothing but the continuity flag, so the device class must follow
    // from it.
    EXPECT_EQ(trackpad(0, 0).deviceClass(), DeviceClass::trackpad);
    EXPECT_EQ(wheel(0, 0).deviceClass(), DeviceClass::mouse);
}

} // namespace
} // namespace vantrel::core
