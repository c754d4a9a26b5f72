// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/EditorFixtures.h"
#include "Support/ExpectGeometry.h"

#include "Tervalin/Editor/AnnotationGeometry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace tervalin::app {
namespace {

using testing::annotation;
using testing::expectNear;
using testing::pencil;
using ::testing::ElementsAre;
using H = ResizeHandle;

// Pins the geometry that the editor's hit testing and dragging rest on, in normalised coordinates
// where the image is the unit square. Bounds come first, since the resize tests build their
// starting rectangle from them; then come picking an annotation, listing its handles, finding the
// grabbed handle and applying a drag to it. Larger groups are tables of cases run through one
// parameterised body, and plain tests cover results that need a list of annotations or two steps
// in a row. Each case builds its own annotation, so the order in which tests run does not matter.
TEST(AnnotationBounds, CoverTheSpanPointsOrStepSquare)
{
    // Drawn from bottom-right to top-left, a box is still standardised.
    expectNear(annotationBounds(annotation(EditorTool::rectangle, {0.6, 0.7}, {0.2, 0.1})), {0.2, 0.1, 0.4, 0.6});
    // A step is measured from its start alone: 0.02 to each side of 0.5 gives 0.48 to 0.52, and
    // the end at 0.9 has no effect.
    expectNear(annotationBounds(annotation(EditorTool::step, {0.5, 0.5}, {0.9, 0.9})), {0.48, 0.48, 0.04, 0.04});
    // The extremes come from different points: the left edge 0.1 from the second, the top 0.2 from
    // the first, the right 0.4 from the third, the bottom 0.5 from the second.
    expectNear(annotationBounds(pencil({{0.3, 0.2}, {0.1, 0.5}, {0.4, 0.4}})), {0.1, 0.2, 0.3, 0.3});
    // A pencil without points falls back to its start and end.
    auto empty = annotation(EditorTool::pencil, {0.1, 0.1}, {0.2, 0.3});
    expectNear(annotationBounds(empty), {0.1, 0.1, 0.1, 0.2});
}

// The content rectangle is a union that starts from the unit square, so it can grow but not shrink
// to the annotations.
TEST(AnnotationBounds, ContentRectIsTheUnitSquareGrownByAnnotations)
{
    // Without annotations the union is just the image, not an empty rectangle.
    expectNear(annotatedContentRect({}), {0, 0, 1, 1});
    // The arrow spans x 0.5 to 1.1 and y -0.2 to 0.5. Joined with the unit square that gives x 0
    // to 1.1 and y -0.2 to 1, hence the height of 1.2. The oval lies inside and adds nothing.
    const std::vector list{annotation(EditorTool::arrow, {0.5, -0.2}, {1.1, 0.5}),
                           annotation(EditorTool::oval, {0.2, 0.2}, {0.3, 0.3})};
    expectNear(annotatedContentRect(list), {0, -0.2, 1.1, 1.2});
}

// One row of the hit table. The name also becomes the suffix of the generated test, so it must be
// unique and hold only letters, digits or underscores.
struct HitCase {
    const char* name;
    ScreenshotAnnotation shape;
    Point point;
    bool hit;
};

// Carries the table rows. The instantiated tests run under the suite name Cases/HitTest, so the
// plain HitTest test further down is a separate suite and does not use this fixture.
class HitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTest, FindsTheAnnotationUnderThePoint)
{
    const HitCase& c = GetParam();
    const std::vector list{c.shape};
    // Only whether something was hit is compared; which annotation is returned is covered by the
    // overlap test below.
    EXPECT_EQ(hitTestAnnotation(list, c.point).has_value(), c.hit) << c.name;
}

// Each tolerance is bracketed from both sides. Past its end a line is measured to the end point:
// (0.915, 0.51) is hypot(0.015, 0.01) = 0.018 away and hits, (0.93, 0.5) is 0.03 away and misses.
// A pencil of one point has no segment, so even a press exactly on it misses. The step's area is a
// square, not a circle: an offset of 0.0299 on both axes hits although it is 0.042 away
// diagonally.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitTest,
    ::testing::Values(
        // Lines: within 0.02 of the segment, measured to its nearest point.
        HitCase{"LineBesideMiddle", annotation(EditorTool::line, {0.1, 0.5}, {0.9, 0.5}), {0.5, 0.519}, true},
        HitCase{"LineTooFar", annotation(EditorTool::line, {0.1, 0.5}, {0.9, 0.5}), {0.5, 0.521}, false},
        HitCase{"LinePastItsEnd", annotation(EditorTool::line, {0.1, 0.5}, {0.9, 0.5}), {0.915, 0.51}, true},
        HitCase{"LineBeyondEndTolerance", annotation(EditorTool::arrow, {0.1, 0.5}, {0.9, 0.5}), {0.93, 0.5},
                false},
        HitCase{"ZeroLengthRuler", annotation(EditorTool::ruler, {0.4, 0.4}, {0.4, 0.4}), {0.41, 0.41}, true},
        // Pencils: near the polyline only, not anywhere in their bounds.
        HitCase{"PencilOnStroke", pencil({{0.1, 0.1}, {0.5, 0.1}, {0.5, 0.5}}), {0.51, 0.3}, true},
        HitCase{"PencilInsideBounds", pencil({{0.1, 0.1}, {0.5, 0.1}, {0.5, 0.5}}), {0.2, 0.4}, false},
        HitCase{"PencilOfOnePoint", pencil({{0.3, 0.3}}), {0.3, 0.3}, false},
        // Boxes grown by 0.01: left and top edges inside, right and bottom
        // outside.
        HitCase{"BoxGrownLeftEdge", annotation(EditorTool::rectangle, {0.25, 0.25}, {0.5, 0.5}), {0.24, 0.3},
                true},
        HitCase{"BoxGrownTopEdge", annotation(EditorTool::rectangle, {0.25, 0.25}, {0.5, 0.5}), {0.3, 0.24},
                true},
        HitCase{"BoxGrownRightEdge", annotation(EditorTool::rectangle, {0.25, 0.25}, {0.5, 0.5}), {0.51, 0.3},
                false},
        HitCase{"BoxGrownBottomEdge", annotation(EditorTool::rectangle, {0.25, 0.25}, {0.5, 0.5}), {0.3, 0.51},
                false},
        HitCase{"StepWithin003", annotation(EditorTool::step, {0.5, 0.5}, {0.5, 0.5}), {0.5 - 0.0299, 0.5 - 0.0299},
                true},
        HitCase{"StepBeyond003", annotation(EditorTool::step, {0.5, 0.5}, {0.5, 0.5}), {0.5 - 0.031, 0.5}, false}),
    [](const auto& row) { return std::string(row.param.name); });

// List order is stacking order, with the last annotation on top, so the search has to prefer later
// entries.
TEST(HitTest, TheLaterOfOverlappingAnnotationsWins)
{
    const std::vector list{annotation(EditorTool::rectangle, {0.1, 0.1}, {0.6, 0.6}, "below"),
                           annotation(EditorTool::rectangle, {0.3, 0.3}, {0.8, 0.8}, "above")};
    EXPECT_EQ(hitTestAnnotation(list, {0.4, 0.4}), "above");
    // The upper box starts at 0.29 even when grown by 0.01, so only the lower one contains this
    // point.
    EXPECT_EQ(hitTestAnnotation(list, {0.2, 0.2}), "below");
    EXPECT_EQ(hitTestAnnotation(list, {0.95, 0.95}), std::nullopt);
}

// ElementsAre compares the order too. It matters because handles can overlap, and the earlier one
// in the list is the one a press grabs.
TEST(Handles, EachKindOffersItsOwn)
{
    EXPECT_THAT(handlesOf(annotation(EditorTool::rectangle, {0, 0}, {1, 1})),
                ElementsAre(H::topLeft, H::topRight, H::bottomLeft, H::bottomRight));
    EXPECT_THAT(handlesOf(annotation(EditorTool::image, {0, 0}, {1, 1})),
                ElementsAre(H::topLeft, H::topRight, H::bottomLeft, H::bottomRight, H::top, H::bottom, H::left,
                            H::right));
    EXPECT_THAT(handlesOf(annotation(EditorTool::ruler, {0, 0}, {1, 1})), ElementsAre(H::lineStart, H::lineEnd));
    auto callout = annotation(EditorTool::callout, {0.2, 0.2}, {0.6, 0.5});
    EXPECT_THAT(handlesOf(callout), ElementsAre(H::topLeft, H::topRight, H::bottomLeft, H::bottomRight));
    // Only a callout with a tip of its own offers the tip handle, and it goes ahead of the corners
    // so that it stays reachable when it lies near one.
    callout.tailTip = Point{0.3, 0.8};
    EXPECT_THAT(handlesOf(callout),
                ElementsAre(H::calloutTip, H::topLeft, H::topRight, H::bottomLeft, H::bottomRight));
    // Steps and pencils have no handles; an empty list is the expected answer, not an error.
    EXPECT_TRUE(handlesOf(annotation(EditorTool::step, {0.5, 0.5}, {0.5, 0.5})).empty());
    EXPECT_TRUE(handlesOf(pencil({{0.1, 0.1}, {0.2, 0.2}})).empty());
}

// One row of the handle table; an empty expected value means that the press grabs no handle.
struct HandleCase {
    const char* name;
    ScreenshotAnnotation shape;
    Point point;
    std::optional<ResizeHandle> expected;
};

class HandleAt : public ::testing::TestWithParam<HandleCase> {};

TEST_P(HandleAt, FindsTheGrabbedHandle)
{
    EXPECT_EQ(handleAt(GetParam().shape, GetParam().point), GetParam().expected) << GetParam().name;
}

// The tip lies only 0.01 from the top-left corner on each axis, so a press exactly on that corner
// is within reach of both handles and shows which is tried first.
ScreenshotAnnotation calloutWithTipInside()
{
    auto callout = annotation(EditorTool::callout, {0.2, 0.2}, {0.6, 0.6});
    callout.tailTip = Point{0.21, 0.21};
    return callout;
}

// The tolerance applies to each axis separately: (0.464, 0.464) is 0.014 off on both and grabs the
// corner, although its straight distance is nearly 0.02. In the flat box the top and bottom
// corners coincide, and topRight wins because it is listed before bottomRight. The press on the
// short line is 0.015 from both ends, so list order decides there as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandleAt,
    ::testing::Values(
        // A 0.05 square: tolerance 0.3 × 0.05 = 0.015.
        HandleCase{"SmallBoxWithin", annotation(EditorTool::rectangle, {0.4, 0.4}, {0.45, 0.45}), {0.464, 0.464},
                   H::bottomRight},
        HandleCase{"SmallBoxOutside", annotation(EditorTool::rectangle, {0.4, 0.4}, {0.45, 0.45}), {0.466, 0.45},
                   std::nullopt},
        // Zero height: tolerance 0, only an exact press.
        HandleCase{"FlatBoxExact", annotation(EditorTool::rectangle, {0.2, 0.4}, {0.6, 0.4}), {0.6, 0.4},
                   H::topRight},
        HandleCase{"FlatBoxNear", annotation(EditorTool::rectangle, {0.2, 0.4}, {0.6, 0.4}), {0.6, 0.4001},
                   std::nullopt},
        HandleCase{"LargeBoxCornerTolerance", annotation(EditorTool::oval, {0.2, 0.2}, {0.8, 0.8}), {0.2215, 0.1785},
                   H::topLeft},
        HandleCase{"BoxSideIsNotAHandle", annotation(EditorTool::rectangle, {0.2, 0.2}, {0.8, 0.8}), {0.5, 0.2},
                   std::nullopt},
        HandleCase{"ImageSide", annotation(EditorTool::image, {0.2, 0.2}, {0.8, 0.8}), {0.8, 0.51}, H::right},
        // Line ends closer than 0.05: the start wins.
        HandleCase{"ShortLine", annotation(EditorTool::line, {0.5, 0.5}, {0.53, 0.5}), {0.515, 0.5}, H::lineStart},
        HandleCase{"LineEnd", annotation(EditorTool::arrow, {0.1, 0.1}, {0.5, 0.5}), {0.52, 0.5}, H::lineEnd},
        HandleCase{"CalloutTipBeforeCorners", calloutWithTipInside(), {0.2, 0.2}, H::calloutTip},
        HandleCase{"StepHasNone", annotation(EditorTool::step, {0.5, 0.5}, {0.5, 0.5}), {0.5, 0.5}, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

// One row of the resize table: the shape before the drag, the grabbed handle, the pointer position
// and the start and end expected afterwards. Start and end need not be top-left and bottom-right
// in the result.
struct ResizeCase {
    const char* name;
    EditorTool tool;
    Point start;
    Point end;
    ResizeHandle handle;
    bool lockAspect;
    bool shift;
    Point to;
    Point expectedStart;
    Point expectedEnd;
};

class ApplyResize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ApplyResize, ReshapesFromTheGrabbedRectangle)
{
    const ResizeCase& c = GetParam();
    auto shape = annotation(c.tool, c.start, c.end);
    // The state holds the rectangle as it was when the drag began. Each drag event is computed
    // from it, so rounding and floors do not build up from one event to the next.
    const Rect b = annotationBounds(shape);
    const ResizeState state{shape.id, c.handle, {b.minX(), b.minY()}, {b.maxX(), b.maxY()}, c.lockAspect};
    // An earlier drag event's result does not matter.
    shape.start = {9, 9};
    // A line handle moves one end and takes the other from the shape itself, because the state's
    // bounds cannot tell which corner was the start. LineEndFree expects the start to remain (0.1,
    // 0.1), so it must be put back here.
    if (c.handle == H::lineStart || c.handle == H::lineEnd)
        shape.start = c.start;
    applyResize(state, c.to, shape, c.shift);
    // Checked apart from the values because a locked shape divides by its aspect ratio, and a
    // width of zero would turn the height infinite.
    EXPECT_TRUE(std::isfinite(shape.start.x) && std::isfinite(shape.start.y) && std::isfinite(shape.end.x)
                && std::isfinite(shape.end.y))
        << c.name;
    EXPECT_NEAR(shape.start.x, c.expectedStart.x, 1e-9) << c.name;
    EXPECT_NEAR(shape.start.y, c.expectedStart.y, 1e-9) << c.name;
    EXPECT_NEAR(shape.end.x, c.expectedEnd.x, 1e-9) << c.name;
    EXPECT_NEAR(shape.end.y, c.expectedEnd.y, 1e-9) << c.name;
}

// With a locked ratio the axis that asks for the larger shape wins. In LockedGrows the pointer
// asks for 0.8 × 0.25; at 2:1 the width needs a height of 0.4, so the end is (0.9, 0.5). In
// LockedByHeight it asks for 0.1 × 0.5, and the height needs a width of 1.0. A side handle ignores
// the other axis. Shift keeps a line on the axis of the longer movement, measured from the end
// that stays put: LineStartWithShift takes its y of 0.5 from the line's end.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyResize,
    ::testing::Values(
        // A 0.4 × 0.2 picture keeps its 2:1 ratio from its bottom-right corner.
        ResizeCase{"LockedGrows", EditorTool::image, {0.1, 0.1}, {0.5, 0.3}, H::bottomRight, true, false,
                   {0.9, 0.35}, {0.1, 0.1}, {0.9, 0.5}},
        ResizeCase{"LockedByHeight", EditorTool::image, {0.1, 0.1}, {0.5, 0.3}, H::bottomRight, true, false,
                   {0.2, 0.6}, {0.1, 0.1}, {1.1, 0.6}},
        // Dragged onto its top-left corner it stops at 0.02 × 0.01.
        ResizeCase{"LockedFloor", EditorTool::image, {0.1, 0.1}, {0.5, 0.3}, H::bottomRight, true, false,
                   {0.1, 0.1}, {0.1, 0.1}, {0.12, 0.11}},
        ResizeCase{"LockedTopLeft", EditorTool::image, {0.1, 0.1}, {0.5, 0.3}, H::topLeft, true, false,
                   {0.3, 0.25}, {0.3, 0.2}, {0.5, 0.3}},
        // A picture squeezed to no width by a side handle still resizes by a
        // locked corner to a finite shape: the width's floor gives the ratio.
        ResizeCase{"ZeroWideLockedCorner", EditorTool::image, {0.3, 0.1}, {0.3, 0.3}, H::bottomRight, true, false,
                   {0.35, 0.4}, {0.3, 0.1}, {0.35, 0.1 + 0.05 / (0.0001 / 0.2)}},
        ResizeCase{"RightSideStretches", EditorTool::image, {0.1, 0.1}, {0.5, 0.3}, H::right, false, false,
                   {0.7, 0.9}, {0.1, 0.1}, {0.7, 0.3}},
        ResizeCase{"TopRightFree", EditorTool::rectangle, {0.1, 0.1}, {0.5, 0.3}, H::topRight, false, false,
                   {0.6, 0.05}, {0.1, 0.05}, {0.6, 0.3}},
        // Past the opposite corner the rectangle turns over.
        ResizeCase{"Flipped", EditorTool::rectangle, {0.1, 0.1}, {0.5, 0.3}, H::topLeft, false, false, {0.7, 0.5},
                   {0.7, 0.5}, {0.5, 0.3}},
        ResizeCase{"LineEndFree", EditorTool::line, {0.1, 0.1}, {0.5, 0.5}, H::lineEnd, false, false, {0.5, 0.3},
                   {0.1, 0.1}, {0.5, 0.3}},
        ResizeCase{"LineEndHorizontal", EditorTool::line, {0.1, 0.1}, {0.9, 0.9}, H::lineEnd, false, true,
                   {0.5, 0.3}, {0.1, 0.1}, {0.5, 0.1}},
        ResizeCase{"LineEndVertical", EditorTool::line, {0.1, 0.1}, {0.9, 0.9}, H::lineEnd, false, true,
                   {0.2, 0.5}, {0.1, 0.1}, {0.1, 0.5}},
        ResizeCase{"LineStartWithShift", EditorTool::ruler, {0.1, 0.1}, {0.5, 0.5}, H::lineStart, false, true,
                   {0.2, 0.45}, {0.2, 0.5}, {0.5, 0.5}}),
    [](const auto& row) { return std::string(row.param.name); });

// Chains two resizes, the second starting from the flat result of the first, which a single table
// row cannot do.
TEST(ApplyResize, ZeroWidePictureKeepsFiniteBoundsAndContent)
{
    auto picture = annotation(EditorTool::image, {0.2, 0.2}, {0.6, 0.4});
    // Squeezed flat by its right side, then dragged by a locked corner.
    applyResize({picture.id, H::right, {0.2, 0.2}, {0.6, 0.4}, false}, {0.2, 0.3}, picture, false);
    // The right side was dragged onto the left at 0.2. The next step tests nothing unless the
    // width is exactly zero, so the test stops here otherwise.
    ASSERT_EQ(annotationBounds(picture).width(), 0);
    const Rect flat = annotationBounds(picture);
    applyResize({picture.id, H::topLeft, {flat.minX(), flat.minY()}, {flat.maxX(), flat.maxY()}, true}, {0.1, 0.1},
                picture, false);
    // The content rectangle takes in every annotation, so one infinite picture would spoil it for
    // the whole canvas.
    const Rect content = annotatedContentRect(std::vector{picture});
    EXPECT_TRUE(std::isfinite(content.width()) && std::isfinite(content.height()));
    // The pointer is 0.1 left of the fixed right edge, so the picture regains a width above the
    // 0.02 floor of locked resizing.
    EXPECT_GE(annotationBounds(picture).width(), 0.02);
}

// The tip is set to the pointer position as it is, and the box keeps its place.
TEST(ApplyResize, CalloutTipFollowsThePoint)
{
    auto callout = annotation(EditorTool::callout, {0.2, 0.2}, {0.6, 0.6});
    applyResize({callout.id, H::calloutTip, {0.2, 0.2}, {0.6, 0.6}, false}, {0.9, 0.1}, callout, false);
    EXPECT_EQ(callout.tailTip, (Point{0.9, 0.1}));
    EXPECT_EQ(callout.start, (Point{0.2, 0.2}));
}

} // namespace
} // namespace tervalin::app
