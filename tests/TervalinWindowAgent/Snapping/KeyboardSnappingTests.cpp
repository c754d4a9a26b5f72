// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/TervalinWindowAgent/Snapping/SnappingTestDesktop.h"

#include "TervalinWindowAgent/Snapping/WindowSnapping.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tervalin::window_agent {
namespace {

using vantrel::core::Rect;
using vantrel::core::SnapTilingDirection;
using enum vantrel::core::SnapTilingDirection;

// The zones met below, on the primary display's usable frame (the strip's
// 52 points cut off the bottom, the menu bar's 25 off the top) and on the
// second display.
constexpr Rect leftHalf1{0, 52, 720, 823};
constexpr Rect leftTwoThirds1{0, 52, 960, 823};
constexpr Rect leftThird1{0, 52, 480, 823};
constexpr Rect rightHalf1{720, 52, 720, 823};
constexpr Rect rightTwoThirds1{480, 52, 960, 823};
constexpr Rect rightThird1{960, 52, 480, 823};
constexpr Rect topRightQuarter1{720, 463.5, 720, 411.5};
// Windows land on whole points, as on X11: a quarter of the usable height
// is 411.5 points, and its origin and size are each rounded, so the bottom
// quarter reaches a point into the strip.
constexpr Rect topLeftQuarter1Landed{0, 463, 720, 412};
constexpr Rect bottomRightQuarter1Landed{720, 51, 720, 412};
constexpr Rect maximized1{0, 52, 1440, 823};
constexpr Rect leftHalf2{1440, 0, 600, 800};
constexpr Rect rightHalf2{2040, 0, 600, 800};
constexpr Rect topLeftQuarter2{1440, 400, 600, 400};
// A window that is in no zone, a quarter of the way across the primary
// display's room to move and at its bottom.
constexpr Rect loose1{160, 52, 800, 600};

struct SnapCase {
    const char* name;
    SnapTilingDirection direction;
    bool acrossDisplay;
    Rect from;
    // Nothing: the request is refused and the window stays.
    std::optional<Rect> to;
};

void PrintTo(const SnapCase& snap, std::ostream* out) { *out << snap.name; }

class KeyboardSnapTable : public ::testing::TestWithParam<SnapCase> {};

TEST_P(KeyboardSnapTable, SnapsTheFocusedWindowWhereTheKeySays)
{
    const auto& snap = GetParam();
    testing::SnappingDesktop desk;
    desk.place(snap.from);

    const bool snapped = desk.inAction([&] {
        return desk.controller->snapping().snapFocusedWindow(snap.direction, snap.acrossDisplay);
    });

    EXPECT_EQ(snapped, snap.to.has_value());
    EXPECT_EQ(desk.frame(), snap.to.value_or(snap.from));
}

INSTANTIATE_TEST_SUITE_P(
    TwoDisplays, KeyboardSnapTable,
    ::testing::Values(
        SnapCase{"LeftFromNoZoneGivesTheLeftHalf", left, false, loose1, leftHalf1},
        SnapCase{"LeftAgainGivesTwoThirds", left, false, leftHalf1, leftTwoThirds1},
        SnapCase{"LeftAfterTwoThirdsGivesAThird", left, false, leftTwoThirds1, leftThird1},
        SnapCase{"LeftAfterAThirdStartsOverAtTheHalf", left, false, leftThird1, leftHalf1},
        SnapCase{"RightFromTheLeftHalfGivesTheRightHalf", right, false, leftHalf1, rightHalf1},
        SnapCase{"RightAgainGivesTwoThirds", right, false, rightHalf1, rightTwoThirds1},
        SnapCase{"RightAfterTwoThirdsGivesAThird", right, false, rightTwoThirds1, rightThird1},
        SnapCase{"UpFromTheLeftHalfGivesTheTopLeftQuarter", up, false, leftHalf1, topLeftQuarter1Landed},
        SnapCase{"UpFromNoZoneMaximises", up, false, loose1, maximized1},
        SnapCase{"UpFromTheTopQuarterMaximises", up, false, topRightQuarter1, maximized1},
        SnapCase{"DownFromATopQuarterGivesTheBottomQuarter", down, false, topRightQuarter1, bottomRightQuarter1Landed},
        SnapCase{"DownFromTheRightThirdGivesTheBottomQuarter", down, false, rightThird1, bottomRightQuarter1Landed},
        SnapCase{"DownOnAWindowNeverSnappedHasNothingToRestore", down, false, loose1, std::nullopt},
        SnapCase{"SnapsOnTheSecondDisplayToo", up, false, leftHalf2, topLeftQuarter2},
        SnapCase{"AcrossToTheRightKeepsTheZone", right, true, leftHalf1, leftHalf2},
        SnapCase{"AcrossToTheLeftKeepsTheZone", left, true, rightHalf2, rightHalf1},
        SnapCase{"AcrossWithoutAZoneKeepsTheRelativePlace", right, true, loose1, Rect{1540, 0, 800, 600}},
        SnapCase{"AcrossPastTheLastDisplayGoesNowhere", right, true, rightHalf2, std::nullopt},
        SnapCase{"AcrossIsOnlySideways", up, true, leftHalf1, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(KeyboardSnapping, RestoreAfterASeriesOfSnapsGivesBackTheFrameFromBeforeTheFirst)
{
    testing::SnappingDesktop desk;
    desk.place(loose1);
    auto press = [&](SnapTilingDirection direction, bool across = false) {
        return desk.inAction([&] { return desk.controller->snapping().snapFocusedWindow(direction, across); });
    };

    EXPECT_TRUE(press(left));
    EXPECT_TRUE(press(up));
    EXPECT_TRUE(press(right, true));
    EXPECT_EQ(desk.frame(), topLeftQuarter2);
    EXPECT_TRUE(press(down));
    EXPECT_EQ(desk.frame(), (Rect{1440, 0, 600, 400}));
    // Down from a bottom quarter goes no further: it restores.
    EXPECT_TRUE(press(down));
    EXPECT_EQ(desk.frame(), loose1);
    // The record went with the restore.
    EXPECT_FALSE(press(down));
    EXPECT_EQ(desk.frame(), loose1);
}

TEST(KeyboardSnapping, AWindowWithAMinimumWidthBeyondAThirdIsSnappedAtThatWidthFlushWithTheZonesOuterEdge)
{
    testing::SnappingDesktop desk({.title = "wide", .minimumSize = platform::AccessibilitySize{600, 700}});
    auto config = testing::windowsModeOn();
    config.snapping.gap = 10;
    desk.apply(config);
    desk.place(Rect{200, 100, 900, 720});

    auto press = [&](SnapTilingDirection direction) {
        return desk.inAction([&] { return desk.controller->snapping().snapFocusedWindow(direction, false); });
    };
    // The left half: 700 - 5 = 695 points wide, above the minimum.
    EXPECT_TRUE(press(left));
    EXPECT_EQ(desk.frame(), (Rect{10, 62, 705, 803}));
    EXPECT_TRUE(press(left));
    // A third (1420 / 3 - 5) is narrower than the window may be: it keeps
    // its minimum, at the display's left edge inside the gap.
    EXPECT_TRUE(press(left));
    EXPECT_EQ(desk.frame(), (Rect{10, 62, 600, 803}));
    // On the right the window lies flush with the zone's right edge.
    EXPECT_TRUE(press(right));
    EXPECT_TRUE(press(right));
    EXPECT_TRUE(press(right));
    EXPECT_EQ(desk.frame(), (Rect{830, 62, 600, 803}));
    // A window changed by its limits is in no zone: the next press starts
    // again at the half.
    EXPECT_TRUE(press(right));
    EXPECT_EQ(desk.frame(), (Rect{725, 62, 705, 803}));
    // A quarter lower than its minimum height: kept at 700, at the top.
    EXPECT_TRUE(press(up));
    EXPECT_EQ(desk.frame(), (Rect{725, 165, 705, 700}));
}

struct RefusalCase {
    const char* name;
    void (*configure)(vantrel::core::VantrelConfig&);
    SnapTilingDirection direction;
    bool acrossDisplay;
};

void PrintTo(const RefusalCase& refusal, std::ostream* out) { *out << refusal.name; }

class KeyboardSnapRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(KeyboardSnapRefusals, RefusesAndLeavesTheWindowAlone)
{
    const auto& refusal = GetParam();
    testing::SnappingDesktop desk;
    auto config = testing::windowsModeOn();
    refusal.configure(config);
    desk.apply(config);
    desk.place(loose1);

    EXPECT_FALSE(desk.inAction(
        [&] { return desk.controller->snapping().snapFocusedWindow(refusal.direction, refusal.acrossDisplay); }));
    EXPECT_EQ(desk.frame(), loose1);
    EXPECT_EQ(desk.controller->snapping().preSnapFrame(desk.window.number), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Gates, KeyboardSnapRefusals,
    ::testing::Values(
        RefusalCase{"WindowsModeOff", [](auto& config) { config.windowsMode = false; }, left, false},
        RefusalCase{"OnlySnapAssistOn",
                    [](auto& config) {
                        config.snapping = {.edgeSnap = false, .cornerSnap = false, .dragTopMaximize = false,
                                           .snapAssist = true, .snapLayouts = false, .crossDisplayMove = false};
                    },
                    up, false},
        RefusalCase{"EdgeSnapOffForLeft", [](auto& config) { config.snapping.edgeSnap = false; }, left, false},
        RefusalCase{"MaximiseOffForUpWithoutAZone", [](auto& config) { config.snapping.dragTopMaximize = false; },
                    up, false},
        RefusalCase{"CrossDisplayMoveOff", [](auto& config) { config.snapping.crossDisplayMove = false; }, right,
                    true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(KeyboardSnapping, ASnapQueuedBeforeWindowsModeWentOffIsRefusedEvenWhenItIsBackOn)
{
    testing::SnappingDesktop desk;
    desk.place(loose1);
    std::optional<bool> snapped;
    desk.controller->submitAction("SnapFocusedWindow", [&] {
        snapped = desk.controller->snapping().snapFocusedWindow(left, false);
    });
    auto off = testing::windowsModeOn();
    off.windowsMode = false;
    desk.controller->applyConfig(off);
    desk.controller->applyConfig(testing::windowsModeOn());
    desk.world.scheduler.runUntilIdle();

    EXPECT_EQ(snapped, false);
    EXPECT_EQ(desk.frame(), loose1);
}

// A refused write may still have moved the window part of the way (its
// position taken, its size not): the frame from before the snap stays
// recorded, so the down key can always take the window back.
TEST(KeyboardSnapping, ASnapTheApplicationRefusesKeepsTheFrameFromBeforeIt)
{
    testing::SnappingDesktop desk;
    desk.place(loose1);
    auto press = [&](SnapTilingDirection direction, bool across = false) {
        return desk.inAction([&] { return desk.controller->snapping().snapFocusedWindow(direction, across); });
    };

    desk.desktop.setFrameWrites(desk.window.number, platform::SimFrameWrites::refused);
    EXPECT_FALSE(press(left));
    EXPECT_EQ(desk.controller->snapping().preSnapFrame(desk.window.number), loose1);
    EXPECT_FALSE(press(right, true));
    EXPECT_EQ(desk.controller->snapping().preSnapFrame(desk.window.number), loose1);

    // Moved meanwhile, the window goes back to where it was before the
    // first snap.
    desk.desktop.setFrameWrites(desk.window.number, platform::SimFrameWrites::accepted);
    desk.place({loose1.minX() + 40, loose1.minY(), loose1.width(), loose1.height()});
    EXPECT_TRUE(press(down));
    EXPECT_EQ(desk.frame(), loose1);
    EXPECT_EQ(desk.controller->snapping().preSnapFrame(desk.window.number), std::nullopt);

    // A refusal later in a series keeps the record from before the first
    // snap.
    EXPECT_TRUE(press(up));
    desk.desktop.setFrameWrites(desk.window.number, platform::SimFrameWrites::refused);
    EXPECT_FALSE(press(left));
    EXPECT_EQ(desk.controller->snapping().preSnapFrame(desk.window.number), loose1);
}

TEST(KeyboardSnapping, EachSnapSeesTheDisplaysAsTheyAreThen)
{
    testing::SnappingDesktop desk;
    desk.place(leftHalf1);
    auto across = [&] { return desk.inAction([&] { return desk.controller->snapping().snapFocusedWindow(right, true); }); };

    desk.desktop.displays().removeScreen(2);
    EXPECT_FALSE(across());
    desk.desktop.displays().addScreen({2, {1440, 0, 1200, 800}, {1440, 0, 1200, 800}, 1});
    EXPECT_TRUE(across());
    EXPECT_EQ(desk.frame(), leftHalf2);
}

TEST(KeyboardSnapping, ADisplayWithoutANumberIsNeverATarget)
{
    testing::SnappingDesktop desk;
    desk.desktop.displays().setScreens({{1, {0, 0, 1440, 900}, {0, 0, 1440, 875}, 1},
                                        {std::nullopt, {1440, 0, 1200, 800}, {1440, 0, 1200, 800}, 1}});
    desk.place(leftHalf1);
    EXPECT_FALSE(desk.inAction([&] { return desk.controller->snapping().snapFocusedWindow(right, true); }));
    EXPECT_EQ(desk.frame(), leftHalf1);
}

} // namespace
} // namespace tervalin::window_agent
