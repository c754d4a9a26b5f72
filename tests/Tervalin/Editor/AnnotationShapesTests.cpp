// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/EditorFixtures.h"
#include "Support/ExpectGeometry.h"

#include "Tervalin/Editor/AnnotationShapes.h"
#include "Tervalin/Editor/EditorOverlayShapes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tervalin::app {
namespace {

using testing::annotation;
using testing::expectNear;
using Kind = PathElement::Kind;

// Pins the numbers behind the drawn shapes, in drawing units: widths and sizes derived from the
// drawing's width, arrow heads, callout tails, step and ruler labels, pencil paths and the marks
// for selection and crop. The functions return plain points, rectangles and path elements, so
// results are compared directly without painting anything. Most inputs are round numbers, so an
// expected value can be worked out by hand. Several tests also cover degenerate input, such as a
// path without points, a ruler without length or a crop of the whole image.
TEST(AnnotationShapes, WidthsAreSharesOfTheDrawingWithFloors)
{
    // Stroke width: the floor at W = 400, 0.45 % of 2000.
    EXPECT_DOUBLE_EQ(annotationStrokeWidth(400, 1), 2.0);
    EXPECT_DOUBLE_EQ(annotationStrokeWidth(2000, 1), 9.0);
    // The floor applies before the scale: 0.45 % of 400 is 1.8, raised to 2 and then tripled.
    // Scaling first would give 5.4.
    EXPECT_DOUBLE_EQ(annotationStrokeWidth(400, 3), 6.0);
    // The editing marks at W = 800.
    EXPECT_NEAR(circularHandleRadius(800), 4.4, 1e-12);
    EXPECT_DOUBLE_EQ(squareHandleSide(800), 6.0);
    EXPECT_DOUBLE_EQ(selectionLineWidth(800), 2.0);
    EXPECT_DOUBLE_EQ(cropBorderWidth(800), 1.6);
    EXPECT_NEAR(cropGridWidth(800), 1.2, 1e-12);
    EXPECT_DOUBLE_EQ(stepBadgeRadius(400), 10.0);
    EXPECT_DOUBLE_EQ(rulerFontSize(400), 11.0);
    // A share of 0.05 of 100 would be 5, so the result is the floor of 8.
    EXPECT_DOUBLE_EQ(annotationFontSize(100, 0.05), 8.0);
    EXPECT_DOUBLE_EQ(emptyTextBoxOutlineWidth(400), 1.0);
}

// Both wings start at the arrow's end and run back towards its start, turned by the same angle to
// either side.
TEST(AnnotationShapes, ArrowHeadWingsSpreadAPiSeventhEachSide)
{
    const auto wings = arrowHead({0, 0}, {100, 0}, 2.0);
    const double length = 12; // max(4 × 2, 12)
    const double spread = std::numbers::pi / 7;
    expectNear(wings[0].from, {100, 0});
    expectNear(wings[0].to, {100 - length * std::cos(spread), length * std::sin(spread)});
    expectNear(wings[1].to, {100 - length * std::cos(spread), -length * std::sin(spread)});
    // With a stroke of 5 the length is 4 × 5 = 20, above the floor of 12. The distance is taken
    // from the tip at (0, 50), so it holds for any direction of the arrow.
    EXPECT_NEAR(std::hypot(arrowHead({0, 0}, {0, 50}, 5)[0].to.x, arrowHead({0, 0}, {0, 50}, 5)[0].to.y - 50), 20,
                1e-9);
}

// The tail's base is centred on the tip's x, not on the line from the box's centre to the tip,
// which would cross the bottom edge at 175 instead of 150.
TEST(AnnotationShapes, CalloutWithoutTipPointsDownThroughTheBottom)
{
    const Rect box{100, 100, 200, 100};
    const auto shape = calloutShape(box, std::nullopt, 600);
    EXPECT_DOUBLE_EQ(shape.cornerRadius, 18); // 0.18 × 100
    expectNear(shape.tip, {150, 250});       // a quarter in, max(50, 27) below
    // Base on the bottom edge, 2 × 20 wide, clamped 38 from the left corner.
    expectNear(shape.tail[0], {150 - 20, 200});
    expectNear(shape.tail[2], {150 + 20, 200});
}

// The side is chosen by the tip's offset from the centre relative to the box's half size. For the
// tip at (0, 0) that is 200 / 100 = 2 across and 150 / 50 = 3 up, so the tail leaves through the
// top. For (400, 250) both are 2, the tie tested last.
TEST(AnnotationShapes, CalloutTailLeavesTowardsItsTip)
{
    const Rect box{100, 100, 200, 100};
    // To the right, level with the centre: through the right side.
    auto right = calloutShape(box, Point{400, 150}, 600);
    expectNear(right.tail[0], {300, 130});
    expectNear(right.tail[2], {300, 170});
    // Far above the left corner: through the top, clamped away from the
    // corner by the radius plus the half base (18 + 20).
    auto above = calloutShape(box, Point{0, 0}, 600);
    expectNear(above.tail[0], {138 - 20, 100});
    expectNear(above.tail[2], {138 + 20, 100});
    // On the diagonal of the box: a tie goes to the side.
    auto diagonal = calloutShape(box, Point{400, 250}, 600);
    EXPECT_DOUBLE_EQ(diagonal.tail[0].x, 300);
}

// A step's own text replaces its number. The font is 1.1 times the radius for one character, with
// a further factor of 0.74 for two and 0.55 for three, so that longer labels fit the badge.
TEST(AnnotationShapes, StepLabelsShrinkWithTheirLength)
{
    auto step = annotation(EditorTool::step, {0.5, 0.5}, {0.5, 0.5});
    step.number = 12;
    EXPECT_EQ(stepLabel(step), "12");
    step.text = "A";
    EXPECT_EQ(stepLabel(step), "A");
    EXPECT_DOUBLE_EQ(stepLabelFontSize(10, 1), 11.0);
    EXPECT_DOUBLE_EQ(stepLabelFontSize(10, 2), 10 * 1.1 * 0.74);
    EXPECT_DOUBLE_EQ(stepLabelFontSize(10, 3), 10 * 1.1 * 0.55);
}

TEST(AnnotationShapes, PencilPathIsStraightForTwoPointsAndCurvedThroughMidpoints)
{
    EXPECT_TRUE(smoothedPath({}).empty());
    EXPECT_THAT(smoothedPath({{1, 1}}), ::testing::ElementsAre(PathElement{Kind::move, {1, 1}, {}}));
    EXPECT_THAT(smoothedPath({{0, 0}, {10, 0}}),
                ::testing::ElementsAre(PathElement{Kind::move, {0, 0}, {}}, PathElement{Kind::line, {10, 0}, {}}));
    // The middle point becomes the control point, and the curve ends halfway to the next one, at
    // (10, 5). A straight piece then reaches the last point, so the stroke ends where the pointer
    // did.
    EXPECT_THAT(smoothedPath({{0, 0}, {10, 0}, {10, 10}}),
                ::testing::ElementsAre(PathElement{Kind::move, {0, 0}, {}},
                                       PathElement{Kind::quadratic, {10, 5}, {10, 0}},
                                       PathElement{Kind::line, {10, 10}, {}}));
}

TEST(AnnotationShapes, RulerTicksCrossTheSegment)
{
    const auto ticks = rulerTicks({0, 0}, {100, 0}, 400);
    expectNear(ticks[0].from, {0, -7});
    expectNear(ticks[0].to, {0, 7});
    expectNear(ticks[1].from, {100, -7});
    // A ruler without length has ticks without length.
    const auto none = rulerTicks({5, 5}, {5, 5}, 400);
    expectNear(none[0].from, none[0].to);
    // The pill is centred on the given point and adds 5 to the left and right and 3 above and
    // below the 20 × 10 text.
    const Rect pill = rulerPill({50, 50}, {20, 10}, 10);
    EXPECT_EQ(pill, (Rect{35, 42, 30, 16}));
}

TEST(AnnotationShapes, RulerLabelCountsImagePixels)
{
    auto ruler = annotation(EditorTool::ruler, {0.1, 0.2}, {0.4, 0.6});
    EXPECT_EQ(rulerLabel(ruler, {1000, 500}), "361 px"); // hypot(300, 200) = 360.55
    ruler.start = {0.25, 0.5};
    // The difference is 1/128, which binary floating point holds exactly. Times 64 it is precisely
    // 0.5, so the rounding rule is tested without noise.
    ruler.end = {0.2578125, 0.5};
    EXPECT_EQ(rulerLabel(ruler, {64, 100}), "1 px"); // exactly 0.5 rounds away from zero
    ruler.end = ruler.start;
    EXPECT_EQ(rulerLabel(ruler, {1000, 500}), "0 px");
}

// The outline lies 4 outside the bounds on each side. Handle points come as corners first, then
// sides, so index 4 is the middle of the top edge.
TEST(OverlayShapes, SelectionHandlesAndOutline)
{
    const Rect b{10, 20, 100, 50};
    EXPECT_EQ(selectionOutline(b), (Rect{6, 16, 108, 58}));
    EXPECT_THAT(selectionHandlePoints(b, false),
                ::testing::ElementsAre(Point{10, 20}, Point{110, 20}, Point{10, 70}, Point{110, 70}));
    EXPECT_EQ(selectionHandlePoints(b, true).size(), 8u);
    EXPECT_EQ(selectionHandlePoints(b, true)[4], (Point{60, 20}));
}

// The top and bottom bands take the full width and the side bands only the crop's height. No
// corner is covered twice, which would show as a darker patch under a translucent shade.
TEST(OverlayShapes, CropBandsShadeEverythingOutsideOnce)
{
    const auto bands = cropShadeBands({20, 10, 50, 30}, {100, 60});
    EXPECT_THAT(bands, ::testing::ElementsAre(Rect{0, 0, 100, 10}, Rect{0, 40, 100, 20}, Rect{0, 10, 20, 30},
                                              Rect{70, 10, 30, 30}));
    // The areas are 1000 + 2000 + 600 + 900 = 4500, the image less the crop. A gap or an overlap
    // would change the sum.
    double area = 0;
    for (const Rect& band : bands)
        area += band.width() * band.height();
    EXPECT_DOUBLE_EQ(area, 100 * 60 - 50 * 30);
    // A crop of the whole image shades nothing.
    for (const Rect& band : cropShadeBands({0, 0, 100, 60}, {100, 60}))
        EXPECT_EQ(band.width() * band.height(), 0);
    // The two vertical lines come before the two horizontal ones, so index 3 is the lower
    // horizontal at two thirds of the height.
    const auto grid = cropThirdsGrid({0, 0, 90, 30});
    EXPECT_EQ(grid[0], (Segment{{30, 0}, {30, 30}}));
    EXPECT_EQ(grid[3], (Segment{{0, 20}, {90, 20}}));
}

} // namespace
} // namespace tervalin::app
