// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/EditorFixtures.h"
#include "Support/ExpectGeometry.h"

#include "Tervalin/Editor/AnnotationGeometry.h"
#include "Tervalin/Editor/EditorDocument.h"
#include "Tervalin/Editor/EditorViewport.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using testing::annotation;
using testing::solidImage;

// Checks the arithmetic that places an editor's content in an 800 × 600 canvas, without a window.
// baseRect fits the content, displayRect adds zoom and pan to that, and imageRect finds the image
// within the content when annotations reach beyond it. scrollZoom and setPanFromDrag change zoom
// and pan, while sync takes the aspect, backdrop and content extent from a document, so the tests
// call it after each document update before they read the geometry.
constexpr Size canvas{800, 600};

// The worked values are given to two decimals.
void expectRect(const Rect& actual, const Rect& expected, double tolerance = 0.01)
{
    testing::expectNear(actual, expected, tolerance);
}

// The aspect is width over height, and the padding is a share of the content's shorter side. The
// name becomes part of the test's name, so it must be unique and made of letters and digits.
struct FitCase {
    const char* name;
    double aspect;
    bool backdrop;
    double padding;
    Rect expected;
};

class ViewportFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ViewportFit, FitsTheContentCentred)
{
    const FitCase& c = GetParam();
    EditorViewport viewport;
    viewport.imageAspect = c.aspect;
    viewport.hasBackdrop = c.backdrop;
    viewport.backdropPadding = c.padding;
    expectRect(viewport.baseRect(canvas), c.expected);
    // At zoom 1 without pan the content lies where it was fitted.
    expectRect(viewport.displayRect(canvas), c.expected);
}

// In the tall case the shorter side is the width: 550.46 + 2 × 0.09 × 275.23 is 600, so the padded
// frame fills the height and the content starts at y 24.77.
INSTANTIATE_TEST_SUITE_P(
    Cases, ViewportFit,
    ::testing::Values(FitCase{"Wide", 2.0, false, 0, {0, 100, 800, 400}},
                      FitCase{"Tall", 0.5, false, 0, {250, 0, 300, 600}},
                      // The padded frame (733.94 + 2 × 0.09 × 366.97) is 800 wide.
                      FitCase{"WideWithBackdrop", 2.0, true, 0.09, {33.03, 116.51, 733.94, 366.97}},
                      FitCase{"TallWithBackdrop", 0.5, true, 0.09, {262.39, 24.77, 275.23, 550.46}},
                      FitCase{"NoPadding", 2.0, true, 0, {0, 100, 800, 400}}),
    [](const auto& row) { return std::string(row.param.name); });

// A plain TEST can share the fixture's name because the parameterised cases run under
// "Cases/ViewportFit".
TEST(ViewportFit, PaddedFrameOfWideContentFillsTheWidth)
{
    EditorViewport viewport;
    viewport.imageAspect = 2.0;
    viewport.hasBackdrop = true;
    viewport.backdropPadding = 0.09;
    const Rect r = viewport.baseRect(canvas);
    EXPECT_NEAR(r.width() + 2 * 0.09 * r.height(), 800, 1e-9);
}

TEST(ViewportFit, ImageRectFollowsContentBounds)
{
    EditorViewport viewport;
    // Both extents are 1.25, so the content keeps the aspect 2 and fills 800 × 400 at y 100. The
    // image is then 640 wide and starts at 100 + 0.2 × 400 = 180.
    viewport.imageAspect = 2.0;
    // Content reaching 0.25 above and 0.25 beyond the right of the image.
    viewport.contentBounds = {0, -0.25, 1.25, 1.25};
    const Rect display = viewport.displayRect(canvas);
    const Rect image = viewport.imageRect(canvas);
    EXPECT_NEAR(image.width(), display.width() / 1.25, 1e-9);
    EXPECT_NEAR(image.minY(), display.minY() + 0.25 / 1.25 * display.height(), 1e-9);
    EXPECT_NEAR(image.minX(), display.minX(), 1e-9);
}

TEST(ScrollZoom, StepsByTheDeltaWithinLimits)
{
    EditorViewport viewport;
    viewport.scrollZoom(10, {400, 300}, canvas);
    EXPECT_DOUBLE_EQ(viewport.zoom.get(), 1.125);
    // The step is capped: in proportion to the first, a delta of 100 would give a factor of 2.25,
    // not 1.4.
    viewport.scrollZoom(100, {400, 300}, canvas);
    EXPECT_DOUBLE_EQ(viewport.zoom.get(), 1.125 * 1.4);
    for (int i = 0; i < 20; ++i)
        viewport.scrollZoom(100, {100, 100}, canvas);
    EXPECT_DOUBLE_EQ(viewport.zoom.get(), EditorViewport::maximumZoom);
    // Zooming out stops at exactly 1 and snaps the content back.
    for (int i = 0; i < 20; ++i)
        viewport.scrollZoom(-100, {100, 100}, canvas);
    EXPECT_DOUBLE_EQ(viewport.zoom.get(), 1.0);
    // The pointer at (100, 100) is off centre, so zooming there had built up a pan; this must be
    // exactly zero again, not merely close.
    EXPECT_EQ(viewport.pan.get(), (Size{0, 0}));
}

TEST(ScrollZoom, KeepsThePointUnderThePointer)
{
    EditorViewport viewport;
    viewport.imageAspect = 2.0;
    // The centre stays centred.
    viewport.scrollZoom(40, {400, 300}, canvas);
    EXPECT_NEAR(viewport.displayRect(canvas).midX(), 400, 1e-9);
    EXPECT_NEAR(viewport.displayRect(canvas).midY(), 300, 1e-9);
    // The image's top-left corner stays under a pointer there.
    EditorViewport corner;
    corner.imageAspect = 2.0;
    corner.scrollZoom(40, {0, 100}, canvas);
    // A second step starts from a zoom and pan already in place, which a formula that is right
    // only from the fitted state would fail.
    corner.scrollZoom(25, {0, 100}, canvas);
    EXPECT_NEAR(corner.imageRect(canvas).minX(), 0, 1e-9);
    EXPECT_NEAR(corner.imageRect(canvas).minY(), 100, 1e-9);
}

TEST(ScrollZoom, ObserversHearOfZoomAndPan)
{
    EditorViewport viewport;
    int zooms = 0;
    int pans = 0;
    auto z = viewport.zoom.subscribe([&](double) { ++zooms; });
    auto p = viewport.pan.subscribe([&](Size) { ++pans; });
    // Off centre, so that the pan has to change along with the zoom. Counts of exactly 1 also mean
    // that subscribing does not itself call the observer.
    viewport.scrollZoom(10, {10, 10}, canvas);
    EXPECT_EQ(zooms, 1);
    EXPECT_EQ(pans, 1);
}

TEST(ViewportPan, DragMovesTheContent)
{
    EditorViewport viewport;
    viewport.imageAspect = 2.0;
    // The pan at the drag's start plus the movement since: 10 + 30 and 5 − 20. It shifts the
    // fitted origin (0, 100) to (40, 85) without scaling.
    viewport.setPanFromDrag({10, 5}, {30, -20});
    EXPECT_EQ(viewport.pan.get(), (Size{40, -15}));
    expectRect(viewport.displayRect(canvas), {40, 85, 800, 400});
}

TEST(ViewportSync, AnnotationsBeyondTheImageGrowTheContentExceptDuringADrag)
{
    EditorDocument document(solidImage(400, 200));
    EditorViewport viewport;
    viewport.sync(document);
    EXPECT_DOUBLE_EQ(viewport.imageAspect, 2.0);
    const Rect fitted = viewport.imageRect(canvas);

    // An arrow reaching above the image shrinks the fit and moves the image
    // down.
    const auto arrow = annotation(EditorTool::arrow, {0.5, -1.0}, {0.6, 0.5});
    document.update([&](EditorState& state) { state.annotations.push_back(arrow); });
    viewport.sync(document);
    const Rect grown = viewport.imageRect(canvas);
    // By the arrow's ends alone the content would be two image heights tall, fitting at 600 × 600
    // with the image 600 wide at y 300. Only the direction is checked, so the exact bounds of an
    // arrow may differ.
    EXPECT_LT(grown.width(), fitted.width());
    EXPECT_GT(grown.minY(), fitted.minY());

    // While it is being resized or moved the content stays where it is.
    document.update([&](EditorState& state) {
        state.resizeState = ResizeState{arrow.id, ResizeHandle::lineStart, {}, {}, false};
        state.annotations.front().start = {0.5, -3};
    });
    viewport.sync(document);
    expectRect(viewport.imageRect(canvas), grown, 1e-9);
    document.update([&](EditorState& state) {
        // The resize ends and the move begins in one update, so no sync sees the document between
        // drags and refits it to the start at −3.
        state.resizeState.reset();
        state.moveState = MoveState{};
        state.moveState->id = arrow.id;
    });
    viewport.sync(document);
    expectRect(viewport.imageRect(canvas), grown, 1e-9);
    // With neither drag left, the next sync takes in the start at −3, which had been held back,
    // and the image shrinks further.
    document.update([&](EditorState& state) { state.moveState.reset(); });
    viewport.sync(document);
    EXPECT_LT(viewport.imageRect(canvas).width(), grown.width());
}

TEST(ViewportSync, BackdropReservesItsPadding)
{
    EditorDocument document(solidImage(400, 200));
    document.update([](EditorState& state) {
        state.backdrop = BackdropStyle::ocean;
        state.backdropPadding = 0.09;
    });
    EditorViewport viewport;
    viewport.sync(document);
    expectRect(viewport.baseRect(canvas), {33.03, 116.51, 733.94, 366.97});
    // The document's own padding stays at 0.09; sync must still give the viewport 0, or the
    // content would keep room for a frame that is gone.
    document.update([](EditorState& state) { state.backdrop = BackdropStyle::none; });
    viewport.sync(document);
    EXPECT_FALSE(viewport.hasBackdrop);
    EXPECT_EQ(viewport.backdropPadding, 0);
}

} // namespace
} // namespace tervalin::app
