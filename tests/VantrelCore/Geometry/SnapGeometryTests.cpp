// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Geometry/DisplayCoordinateConverter.h"
#include "VantrelCore/Geometry/SnapGeometry.h"

#include "Platform/Json/JsonParser.h"
#include "Platform/Json/JsonWriter.h"

#include "tests/VantrelCore/Geometry/GeometryPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace vantrel::core {
namespace {

using enum SnapRegion;

// Checks snapping from end to end: the frame of each region, the region under a dragged pointer,
// the region a frame already occupies, the action for a keyboard direction, and the frame a window
// gets back when dragged away. The functions under test are handed all they need, so the current
// zone is worked out from the window's frame with the same displays and gap that produced it.
// Coordinates grow upwards from the bottom left, so a top quarter has the larger y. This helper
// builds the switches that most tests vary, with moves between displays on by default.
SnappingConfig snapping(bool edge, bool corner, bool top, bool crossDisplay = true)
{
    SnappingConfig config;
    config.edgeSnap = edge;
    config.cornerSnap = corner;
    config.dragTopMaximize = top;
    config.crossDisplayMove = crossDisplay;
    return config;
}

// One 1440 x 900 display whose visible frame is the whole display.
const std::vector<SnapScreenGeometry> laptop{{"main", {0, 0, 1440, 900}, {0, 0, 1440, 900}}};

// A 1920 x 1080 display (menu bar 25 at the top, Dock 70 at the bottom) with
// a 1440 x 900 display to its right.
const std::vector<SnapScreenGeometry> sideBySide{
    {"A", {0, 0, 1920, 1080}, {0, 70, 1920, 985}},
    {"B", {1920, 0, 1440, 900}, {1920, 0, 1440, 875}},
};

// Computes a frame that the test takes for granted. If there is none, the expectation fails and an
// empty rectangle is returned, so the test goes on without reading an empty optional.
Rect frameOf(SnapRegion region, const std::vector<SnapScreenGeometry>& screens, int gap, const char* screen = "main")
{
    auto frame = frameForSnapZone({screen, region}, screens, gap);
    EXPECT_TRUE(frame.has_value());
    return frame.value_or(Rect{});
}

// --- Frames

struct FrameCase {
    SnapRegion region;
    Rect expected;
};

class SnapFrameWithGap8 : public ::testing::TestWithParam<FrameCase> {};

// A half is half of the inner width less half the gap: 1424 / 2 - 4 = 708. The right half starts
// at 8 + 712 + 4 = 724, which leaves 8 points after the left one ends at 716. Quarters cut the
// height likewise: 884 / 2 - 4 = 438, the upper ones starting at 8 + 442 + 4 = 454.
TEST_P(SnapFrameWithGap8, RegionFrameKeepsTheGapInsideTheVisibleFrame)
{
    EXPECT_EQ(frameOf(GetParam().region, laptop, 8), GetParam().expected);
}

// Inner rectangle (8, 8, 1424, 884); half gap 4.
INSTANTIATE_TEST_SUITE_P(Laptop, SnapFrameWithGap8,
                         ::testing::Values(FrameCase{leftHalf, {8, 8, 708, 884}},
                                           FrameCase{rightHalf, {724, 8, 708, 884}},
                                           FrameCase{topMaximize, {8, 8, 1424, 884}},
                                           FrameCase{topLeftQuarter, {8, 454, 708, 438}},
                                           FrameCase{topRightQuarter, {724, 454, 708, 438}},
                                           FrameCase{bottomLeftQuarter, {8, 8, 708, 438}},
                                           FrameCase{bottomRightQuarter, {724, 8, 708, 438}}));

// The thirds on the 1440-point laptop with the gap of 8 (inner width 1424):
// the outer thirds 1424/3 - 4 = 470.67 wide, the centre 1424/3 - 8 =
// 466.67, exactly 8 between neighbours; two thirds end where the third
// beside them ends.
TEST(SnapFrame, ThirdsCutTheInnerWidthAtItsThirdsWithHalfTheGapOnEachSideOfACut)
{
    // Positions and widths are rounded to two decimals, hence the tolerance of 0.005 below. The
    // right third, for instance, starts at 8 + 2 × 1424/3 + 4 = 961.33.
    const struct {
        SnapRegion region;
        double x;
        double width;
    } thirds[] = {
        {leftThird, 8, 470.67},      {centerThird, 486.67, 466.67},      {rightThird, 961.33, 470.67},
        {leftTwoThirds, 8, 945.33}, {rightTwoThirds, 486.67, 945.33},
    };
    for (const auto& third : thirds) {
        SCOPED_TRACE(std::string(rawValue(third.region)));
        const Rect frame = frameOf(third.region, laptop, 8);
        EXPECT_NEAR(frame.minX(), third.x, 0.005);
        EXPECT_NEAR(frame.size.width, third.width, 0.005);
        EXPECT_EQ(frame.minY(), 8);
        EXPECT_EQ(frame.size.height, 884);
    }
    const Rect left = frameOf(leftThird, laptop, 8);
    const Rect center = frameOf(centerThird, laptop, 8);
    const Rect right = frameOf(rightThird, laptop, 8);
    // The neighbours are compared with each other, not with the rounded table, so the gap must be
    // 8 up to floating-point error.
    EXPECT_DOUBLE_EQ(center.minX() - left.maxX(), 8);
    EXPECT_DOUBLE_EQ(right.minX() - center.maxX(), 8);
    // The right side of the inner rectangle: 8 + 1424.
    EXPECT_DOUBLE_EQ(right.maxX(), 1432);
    EXPECT_DOUBLE_EQ(frameOf(leftTwoThirds, laptop, 8).maxX(), center.maxX());
    EXPECT_DOUBLE_EQ(frameOf(rightTwoThirds, laptop, 8).minX(), center.minX());
}

// A window placed on a third, as a window manager leaves it on whole
// pixels, is found in that third again.
TEST(SnapFrame, AWindowOnAThirdInWholePixelsMatchesThatThird)
{
    // Each frame is the exact one rounded to whole points, such as 470.67 to 471 and 486.67 to
    // 487. The differences stay below half a point, well within the tolerance of 1.5.
    const struct {
        Rect window;
        SnapRegion region;
    } windows[] = {
        {{8, 8, 471, 884}, leftThird},       {{487, 8, 467, 884}, centerThird},
        {{961, 8, 471, 884}, rightThird},    {{8, 8, 945, 884}, leftTwoThirds},
        {{487, 8, 945, 884}, rightTwoThirds},
    };
    for (const auto& placed : windows) {
        SCOPED_TRACE(std::string(rawValue(placed.region)));
        EXPECT_EQ(snapZoneMatchingFrame(placed.window, laptop, 8, 1.5), (SnapZone{"main", placed.region}));
    }
}

TEST(SnapFrame, NegativeGapActsAsNoGapAndAHugeGapIsCappedAtAQuarterOfTheShortSide)
{
    EXPECT_EQ(frameOf(leftHalf, laptop, -5), frameOf(leftHalf, laptop, 0));
    EXPECT_EQ(frameOf(leftHalf, laptop, 0), (Rect{0, 0, 720, 900}));
    // The short side is 900, so a gap of 500 is cut to 225. That leaves 1440 - 450 = 990 by 900 -
    // 450 = 450.
    EXPECT_EQ(frameOf(topMaximize, laptop, 500), (Rect{225, 225, 990, 450}));
    // Half of the capped gap, 112.5, is kept beside the cut as well, so the frame starts at 832.5
    // and is 382.5 wide.
    EXPECT_EQ(frameOf(rightHalf, laptop, 500), (Rect{225 + 495 + 112.5, 225, 495 - 112.5, 450}));
}

TEST(SnapFrame, UsesTheNamedDisplaysVisibleFrame)
{
    // The middle of B is 1920 + 720 = 2640, and the height is the visible 875, not the full 900.
    EXPECT_EQ(frameOf(rightHalf, sideBySide, 0, "B"), (Rect{2640, 0, 720, 875}));
    EXPECT_EQ(frameOf(topMaximize, sideBySide, 0, "A"), (Rect{0, 70, 1920, 985}));
}

TEST(SnapFrame, UnknownDisplayHasNoFrame)
{
    // A zone may name a display that isn't in the list; the answer is then no frame, not one on
    // some other display.
    EXPECT_EQ(frameForSnapZone({"gone", leftHalf}, laptop, 0), std::nullopt);
}

TEST(SnapFrame, ATinyVisibleFrameStillGivesFramesAtLeastOnePointLarge)
{
    const std::vector<SnapScreenGeometry> sliver{{"s", {0, 0, 100, 100}, {0, 0, 0.5, 100}}};
    // The gap shrinks to a quarter of the short side, 0.125.
    const Rect third = frameOf(centerThird, sliver, 8, "s");
    // The inner width is 0.5 - 2 × 0.125 = 0.25, and its third less the gap would be negative, so
    // the width is raised to 1.
    EXPECT_EQ(third.size.width, 1);
    EXPECT_EQ(third.size.height, 99.75);
    // The maximised frame is the inner rectangle itself and keeps its width of 0.25; the minimum
    // of 1 isn't applied to it.
    EXPECT_EQ(frameOf(topMaximize, sliver, 8, "s"), (Rect{0.125, 0.125, 0.25, 99.75}));
}

// --- Pointer zones

struct PointerCase {
    // Used as the test's name, so it must be unique and hold only letters, digits or underscores.
    const char* name;
    Point point;
    SnappingConfig config;
    double inset;
    // Empty where the pointer must give no zone at all.
    std::optional<SnapRegion> expected;
};

class PointerZone : public ::testing::TestWithParam<PointerCase> {};

TEST_P(PointerZone, EdgeAndCornerDecideTheRegion)
{
    const auto& param = GetParam();
    const auto zone = snapZoneForPointer(param.point, laptop, param.config, param.inset);
    if (!param.expected) {
        EXPECT_EQ(zone, std::nullopt);
        return;
    }
    // Stops here if there is no zone, as the next line reads the optional.
    ASSERT_TRUE(zone.has_value());
    EXPECT_EQ(*zone, (SnapZone{"main", *param.expected}));
}

// Comparisons with this value are false, so an inset check has to handle it on purpose for the
// zone to come out as if the inset were 1.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// With an inset of 5, the point (2, 898) is 2 from the left and 2 from the top, so it is in a
// corner. Corners are asked first, then the top edge, then the sides: switching off corners gives
// topMaximize, and switching off the top as well gives leftHalf. The inset is at least 1 and its
// limit belongs to the zone, so x = 1 counts and 1.5 doesn't. A display's right edge is outside
// it: 1439 is still on the laptop, 1440 is not.
INSTANTIATE_TEST_SUITE_P(
    Laptop, PointerZone,
    ::testing::Values(
        PointerCase{"TopLeftCornerIsAQuarter", {2, 898}, snapping(true, true, true), 5, topLeftQuarter},
        PointerCase{"TopLeftCornerMaximisesWithoutCorners", {2, 898}, snapping(true, false, true), 5, topMaximize},
        PointerCase{"TopLeftCornerIsAHalfWithoutCornersOrTop", {2, 898}, snapping(true, false, false), 5, leftHalf},
        PointerCase{"BottomRightCorner", {1439, 0}, snapping(true, true, true), 5, bottomRightQuarter},
        PointerCase{"LeftEdge", {3, 400}, snapping(true, true, true), 5, leftHalf},
        PointerCase{"RightEdge", {1436, 400}, snapping(true, true, true), 5, rightHalf},
        PointerCase{"EdgeWithoutEdgeSnap", {3, 400}, snapping(false, true, true), 5, std::nullopt},
        PointerCase{"TopEdge", {700, 897}, snapping(true, true, true), 5, topMaximize},
        PointerCase{"TopEdgeWithoutMaximise", {700, 897}, snapping(true, true, false), 5, std::nullopt},
        PointerCase{"MiddleOfTheScreen", {700, 400}, snapping(true, true, true), 5, std::nullopt},
        PointerCase{"EverythingOff", {0, 0}, snapping(false, false, false), 5, std::nullopt},
        PointerCase{"ZeroInsetActsAsOne", {1, 400}, snapping(true, true, true), 0, leftHalf},
        PointerCase{"ZeroInsetBeyondOnePoint", {1.5, 400}, snapping(true, true, true), 0, std::nullopt},
        PointerCase{"NaNInsetActsAsOne", {1, 400}, snapping(true, true, true), nan, leftHalf},
        PointerCase{"OffEveryScreen", {-10, 400}, snapping(true, true, true), 5, std::nullopt},
        PointerCase{"RightEdgeItselfIsOffTheScreen", {1440, 400}, snapping(true, true, true), 5, std::nullopt}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(PointerZoneOnALowScreen, TopAndBottomAtOnceMaximiseOrFallBackToTheHalf)
{
    // Lower than twice the inset: every point is both at the top and bottom.
    const std::vector<SnapScreenGeometry> strip{{"strip", {0, 0, 1000, 8}, {0, 0, 1000, 8}}};
    // The point is 4 from the top and 4 from the bottom, both within 5. No single corner can be
    // named, so no quarter is chosen although corners are on.
    EXPECT_EQ(snapZoneForPointer({1, 4}, strip, snapping(true, true, true), 5), (SnapZone{"strip", topMaximize}));
    EXPECT_EQ(snapZoneForPointer({1, 4}, strip, snapping(true, true, false), 5), (SnapZone{"strip", leftHalf}));
    // Corners alone give nothing here: with the top and the sides off there is no region to fall
    // back to.
    EXPECT_EQ(snapZoneForPointer({1, 4}, strip, snapping(false, true, false), 5), std::nullopt);
}

// The border between two displays snaps on both sides: x = 1921 is 1 from B's left edge, and x =
// 1918 is 2 from A's right edge.
TEST(PointerZoneAcrossDisplays, PicksTheDisplayUnderThePointer)
{
    EXPECT_EQ(snapZoneForPointer({1921, 500}, sideBySide, snapping(true, true, true), 5),
              (SnapZone{"B", leftHalf}));
    EXPECT_EQ(snapZoneForPointer({1918, 500}, sideBySide, snapping(true, true, true), 5),
              (SnapZone{"A", rightHalf}));
}

// --- Matching and assist

TEST(SnapZoneMatching, ToleranceIsInclusive)
{
    const Rect left = frameOf(leftHalf, laptop, 8);
    Rect nudged = left;
    // Only the origin moves, to exactly 1.5 off, which still matches; 1.6 doesn't.
    nudged.origin.x += 1.5;
    EXPECT_EQ(snapZoneMatchingFrame(nudged, laptop, 8, 1.5), (SnapZone{"main", leftHalf}));
    nudged.origin.x = left.origin.x + 1.6;
    EXPECT_EQ(snapZoneMatchingFrame(nudged, laptop, 8, 1.5), std::nullopt);
}

TEST(SnapZoneMatching, FindsTheZoneOnTheDisplayHoldingIt)
{
    // The gap of 4 is used for building the frame and for matching it; with different gaps the
    // frame could miss its own zone.
    EXPECT_EQ(snapZoneMatchingFrame(frameOf(leftThird, sideBySide, 4, "B"), sideBySide, 4, 1.5),
              (SnapZone{"B", leftThird}));
}

// Quarters and thirds have no single opposite region, so nothing is offered for them.
TEST(SnapAssist, OffersTheOppositeHalfOnly)
{
    EXPECT_EQ(snapAssistZone({"A", leftHalf}), (SnapZone{"A", rightHalf}));
    EXPECT_EQ(snapAssistZone({"A", rightHalf}), (SnapZone{"A", leftHalf}));
    EXPECT_EQ(snapAssistZone({"A", topLeftQuarter}), std::nullopt);
    EXPECT_EQ(snapAssistZone({"A", leftThird}), std::nullopt);
}

// --- Keyboard

std::optional<SnapKeyboardAction> press(SnapTilingDirection direction, const Rect& frame,
                                        const SnappingConfig& config = snapping(true, true, true), int gap = 8,
                                        bool across = false, const std::vector<SnapScreenGeometry>& screens = laptop)
{
    // Fills in what most keyboard tests share: everything switched on, a gap of 8, no move to
    // another display, and the laptop.
    return keyboardSnapAction(direction, frame, screens, config, gap, across);
}

// Wraps a region as the Snap kind of action, so that expectations compare whole actions and a
// Restore or Move can't pass for a snap.
SnapKeyboardAction snapTo(SnapRegion region, const char* screen = "main")
{
    return SnapKeyboardAction::Snap{{screen, region}};
}

// Lies on no region of the laptop, so it stands for an unsnapped window.
const Rect floating{300, 200, 600, 400};

TEST(KeyboardSnap, LeftCyclesHalfTwoThirdsThirdAndBack)
{
    Rect frame = floating;
    std::vector<SnapRegion> seen;
    // Each press gets the frame that the previous one led to, as the cycle's position is read from
    // the frame and nothing else is carried over. The loop variable needs its underscore: named
    // press, it would hide the function called in the body.
    for (int press_ = 0; press_ < 4; ++press_) {
        auto action = press(SnapTilingDirection::left, frame);
        ASSERT_TRUE(action.has_value());
        const auto* snap = std::get_if<SnapKeyboardAction::Snap>(&action->value);
        ASSERT_NE(snap, nullptr);
        seen.push_back(snap->zone.region);
        // Must use the same gap of 8 as press, or the frame wouldn't be recognised as the zone
        // just chosen.
        frame = frameOf(snap->zone.region, laptop, 8);
    }
    EXPECT_EQ(seen, (std::vector<SnapRegion>{leftHalf, leftTwoThirds, leftThird, leftHalf}));
}

TEST(KeyboardSnap, RightCyclesHalfTwoThirdsThird)
{
    EXPECT_EQ(press(SnapTilingDirection::right, floating), snapTo(rightHalf));
    EXPECT_EQ(press(SnapTilingDirection::right, frameOf(rightHalf, laptop, 8)), snapTo(rightTwoThirds));
    EXPECT_EQ(press(SnapTilingDirection::right, frameOf(rightTwoThirds, laptop, 8)), snapTo(rightThird));
    // A window on the left half isn't in the right-hand cycle, so the cycle begins at its first
    // step.
    EXPECT_EQ(press(SnapTilingDirection::right, frameOf(leftHalf, laptop, 8)), snapTo(rightHalf));
}

struct KeyCase {
    const char* name;
    SnapTilingDirection direction;
    // Where the window is snapped before the key; empty means the floating frame.
    std::optional<SnapRegion> current;
    SnappingConfig config;
    // Empty means the key does nothing, which differs from Restore, an action of its own.
    std::optional<SnapKeyboardAction> expected;
};

class KeyboardSnapTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyboardSnapTable, DirectionAndCurrentZoneGiveTheAction)
{
    const auto& param = GetParam();
    const Rect frame = param.current ? frameOf(*param.current, laptop, 8) : floating;
    EXPECT_EQ(press(param.direction, frame, param.config), param.expected);
}

const SnappingConfig allOn = snapping(true, true, true);
const SnappingConfig noCorners = snapping(true, false, true);
const SnappingConfig noTop = snapping(true, true, false);
const SnappingConfig noEdges = snapping(false, true, true);

// Up and down first look at the side the window is on. Left or right regions, thirds and two
// thirds included, go to the quarter on that side; from there the opposite key goes to the other
// quarter. An unsnapped window and the centre third have no side, so up maximises them. Without
// corners, up from a half maximises and down restores. Without edge snapping, left and right do
// nothing, even from a half.
INSTANTIATE_TEST_SUITE_P(
    Laptop, KeyboardSnapTable,
    ::testing::Values(
        KeyCase{"LeftWithoutEdgeSnap", SnapTilingDirection::left, std::nullopt, noEdges, std::nullopt},
        KeyCase{"RightWithoutEdgeSnap", SnapTilingDirection::right, leftHalf, noEdges, std::nullopt},
        KeyCase{"UpFromLeftHalfIsTopLeft", SnapTilingDirection::up, leftHalf, allOn, snapTo(topLeftQuarter)},
        KeyCase{"UpFromBottomLeft", SnapTilingDirection::up, bottomLeftQuarter, allOn, snapTo(topLeftQuarter)},
        KeyCase{"UpFromRightThird", SnapTilingDirection::up, rightThird, allOn, snapTo(topRightQuarter)},
        KeyCase{"UpFromLeftHalfWithoutCorners", SnapTilingDirection::up, leftHalf, noCorners, snapTo(topMaximize)},
        KeyCase{"UpUnsnappedMaximises", SnapTilingDirection::up, std::nullopt, allOn, snapTo(topMaximize)},
        KeyCase{"UpUnsnappedWithoutMaximise", SnapTilingDirection::up, std::nullopt, noTop, std::nullopt},
        KeyCase{"UpFromCentreThird", SnapTilingDirection::up, centerThird, allOn, snapTo(topMaximize)},
        KeyCase{"DownFromLeftHalf", SnapTilingDirection::down, leftHalf, allOn, snapTo(bottomLeftQuarter)},
        KeyCase{"DownFromTopRight", SnapTilingDirection::down, topRightQuarter, allOn, snapTo(bottomRightQuarter)},
        KeyCase{"DownFromRightTwoThirds", SnapTilingDirection::down, rightTwoThirds, allOn,
                snapTo(bottomRightQuarter)},
        KeyCase{"DownUnsnappedRestores", SnapTilingDirection::down, std::nullopt, allOn,
                SnapKeyboardAction::Restore{}},
        KeyCase{"DownFromMaximisedRestores", SnapTilingDirection::down, topMaximize, allOn,
                SnapKeyboardAction::Restore{}},
        KeyCase{"DownFromLeftHalfWithoutCornersRestores", SnapTilingDirection::down, leftHalf, noCorners,
                SnapKeyboardAction::Restore{}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(KeyboardSnap, NoDisplaysNoAction)
{
    // An empty list of displays must be handled before any of them is looked up.
    EXPECT_EQ(press(SnapTilingDirection::left, floating, allOn, 8, false, {}), std::nullopt);
}

TEST(KeyboardSnapAcrossDisplays, ASnappedWindowKeepsItsRegionOnTheNeighbour)
{
    const Rect onA = frameOf(leftThird, sideBySide, 8, "A");
    // With the move between displays requested, right no longer cycles through regions. The
    // region's name is carried over and its frame worked out anew for B, so sizes needn't match.
    EXPECT_EQ(press(SnapTilingDirection::right, onA, allOn, 8, true, sideBySide), snapTo(leftThird, "B"));
    const Rect onB = frameOf(topRightQuarter, sideBySide, 8, "B");
    EXPECT_EQ(press(SnapTilingDirection::left, onB, allOn, 8, true, sideBySide), snapTo(topRightQuarter, "A"));
}

TEST(KeyboardSnapAcrossDisplays, AnUnsnappedWindowKeepsItsRelativePositionAndShrinksToFit)
{
    // On A's visible frame (0, 70, 1920, 985): fx = 960 / (1920 - 960) = 1,
    // fy = (70 + 0 - 70) / (985 - 1000 -> 1) = 0; B is 1440 x 875.
    const Rect wide{960, 70, 960, 1000};
    // The height is first cut from 1000 to B's 875, which leaves no room to move vertically, so y
    // is 0. The horizontal share of 1 uses all the room on B: 1440 - 960 = 480.
    EXPECT_EQ(press(SnapTilingDirection::right, wide, allOn, 8, true, sideBySide),
              (SnapKeyboardAction::Move{{1920 + 480, 0, 960, 875}}));
    // Half way across A lands half way across B.
    const Rect middle{480, 70 + 292.5, 960, 400};
    // The shares are 480 / 960 and 292.5 / (985 - 400), both 0.5. On B that is half of 480 across
    // and half of 875 - 400 = 475 up, so 240 and 237.5.
    EXPECT_EQ(press(SnapTilingDirection::right, middle, allOn, 8, true, sideBySide),
              (SnapKeyboardAction::Move{{1920 + 240, 237.5, 960, 400}}));
}

TEST(KeyboardSnapAcrossDisplays, StopsWhereThereIsNoNeighbourOrTheMoveIsOff)
{
    const Rect onA{100, 200, 400, 300};
    // B is to the right of A, so the other three directions have nowhere to go; they don't fall
    // back to snapping on A.
    EXPECT_EQ(press(SnapTilingDirection::left, onA, allOn, 8, true, sideBySide), std::nullopt);
    EXPECT_EQ(press(SnapTilingDirection::up, onA, allOn, 8, true, sideBySide), std::nullopt);
    EXPECT_EQ(press(SnapTilingDirection::down, onA, allOn, 8, true, sideBySide), std::nullopt);
    // The request still asks for the move, but the setting turns it off. Right is refused as well,
    // although B is there.
    const SnappingConfig stay = snapping(true, true, true, false);
    for (auto direction : {SnapTilingDirection::left, SnapTilingDirection::right, SnapTilingDirection::up,
                           SnapTilingDirection::down})
        EXPECT_EQ(press(direction, onA, stay, 8, true, sideBySide), std::nullopt);
}

TEST(KeyboardSnapAcrossDisplays, TheNearestNeighbourWinsAndTiesKeepListOrder)
{
    // The farthest display heads the list, so taking the first one on the right would give the
    // wrong answer. The near one and its twin both start at x = 1000, and the one listed first
    // wins.
    const std::vector<SnapScreenGeometry> row{
        {"far", {4000, 0, 1000, 800}, {4000, 0, 1000, 800}},
        {"home", {0, 0, 1000, 800}, {0, 0, 1000, 800}},
        {"near", {1000, 0, 1000, 800}, {1000, 0, 1000, 800}},
        {"nearTwin", {1000, 800, 1000, 800}, {1000, 800, 1000, 800}},
    };
    const Rect snapped = frameOf(rightHalf, row, 0, "home");
    EXPECT_EQ(press(SnapTilingDirection::right, snapped, allOn, 0, true, row), snapTo(rightHalf, "near"));
}

TEST(KeyboardSnapAcrossDisplays, StackedDisplaysHaveNoLeftOrRightNeighbour)
{
    const std::vector<SnapScreenGeometry> stacked{
        {"low", {0, 0, 1440, 900}, {0, 0, 1440, 900}},
        {"high", {0, 900, 1440, 900}, {0, 900, 1440, 900}},
    };
    // Both displays cover the same x range, so neither is to the right of the other.
    EXPECT_EQ(press(SnapTilingDirection::right, {100, 100, 400, 300}, allOn, 0, true, stacked), std::nullopt);
}

// --- Drag away

TEST(DragAwayRestore, TakesBackTheOldSizeCentredOnTheCurrentFrame)
{
    // Only the size of this frame is used; the position comes from where the window is now.
    const Rect original{100, 100, 600, 400};
    const Rect snapped{0, 0, 720, 900};
    // The current centre is (560, 750), which puts the old size at (260, 550). Its top would reach
    // 950, so y is lowered to 900 - 400 = 500.
    EXPECT_EQ(dragAwayRestoreFrame(original, {200, 300, 720, 900}, laptop), (Rect{260, 500, 600, 400}));
    // Near the top right corner it is kept inside the visible frame.
    EXPECT_EQ(dragAwayRestoreFrame(original, {1200, 800, 720, 900}, laptop), (Rect{840, 500, 600, 400}));
    // Needs no correction: the centre (360, 450) less half of 600 by 400 is (60, 250).
    EXPECT_EQ(dragAwayRestoreFrame(original, snapped, laptop), (Rect{60, 250, 600, 400}));
}

TEST(DragAwayRestore, ShrinksAWindowLargerThanTheDisplayItLandsOn)
{
    const Rect original{0, 70, 1900, 980};
    // The dragged frame lies on B, so B's visible 1440 by 875 limits the size. The window then
    // fills it and can only sit at B's corner.
    EXPECT_EQ(dragAwayRestoreFrame(original, {2000, 100, 700, 500}, sideBySide), (Rect{1920, 0, 1440, 875}));
}

TEST(DragAwayRestore, WithoutDisplaysTheOriginalFrameComesBack)
{
    const Rect original{100, 100, 600, 400};
    // With no display to keep the window inside, position and size both come back unchanged.
    EXPECT_EQ(dragAwayRestoreFrame(original, {5, 5, 10, 10}, {}), original);
}

TEST(DragAwayRestore, AWindowOffEveryDisplayUsesTheFirst)
{
    // Far below and to the left of everything, so A, the first in the list, takes the window.
    // Keeping it inside A's visible frame brings it to that frame's lower left corner, above the
    // Dock at y = 70.
    EXPECT_EQ(dragAwayRestoreFrame({0, 0, 200, 100}, {-5000, -5000, 10, 10}, sideBySide),
              (Rect{0, 70, 200, 100}));
}

// --- Records and conversion

TEST(SnapZoneJson, CarriesScreenAndRegionByName)
{
    const SnapZone zone{"display-2", bottomRightQuarter};
    const auto text = platform::json::write(encode(zone), platform::json::WriteStyle::compact);
    // The region is written by its case name, so renaming a case would change the stored form.
    EXPECT_EQ(text, R"({"region":"bottomRightQuarter","screenID":"display-2"})");
    EXPECT_EQ(decodeSnapZone(platform::json::Reader(platform::json::parse(text))), zone);
    const auto unknown = platform::json::parse(R"({"region":"middle","screenID":"x"})");
    // An unknown region and a missing display both throw; neither is replaced by a default.
    EXPECT_THROW(decodeSnapZone(platform::json::Reader(unknown)), platform::json::DecodeError);
    const auto missing = platform::json::parse(R"({"region":"leftHalf"})");
    EXPECT_THROW(decodeSnapZone(platform::json::Reader(missing)), platform::json::DecodeError);
}

TEST(DisplayCoordinateConverter, FlipsAroundThePrimaryDisplayHeightAndIsItsOwnInverse)
{
    const DisplayCoordinateConverter converter{900};
    const Rect ax{100, 25, 600, 400}; // 25 below the top of the primary display
    // The new y is 900 - 25 - 400 = 475: the height is taken off too, because the origin moves
    // from the top corner to the bottom one. The same sum on 475 gives 25 again, which is why one
    // formula serves both ways.
    const Rect cocoa = converter.cocoaFrame(ax);
    EXPECT_EQ(cocoa, (Rect{100, 475, 600, 400}));
    EXPECT_EQ(converter.axFrame(cocoa), ax);
    // A display above the primary one has negative Accessibility y.
    EXPECT_EQ(converter.cocoaFrame({0, -1080, 1920, 1080}), (Rect{0, 900, 1920, 1080}));
    // Negative sizes are standardised first.
    EXPECT_EQ(converter.cocoaFrame({700, 425, -600, -400}), (Rect{100, 475, 600, 400}));
}

} // namespace
} // namespace vantrel::core
