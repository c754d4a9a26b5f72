// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/EditorFixtures.h"

#include "Tervalin/Editor/EditorCanvasLayout.h"
#include "Tervalin/Editor/EditorDocument.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using testing::annotation;

// An image shown at (100, 50), 800 × 400 points, in a 1000 × 600 canvas.
constexpr Rect imageRect{100, 50, 800, 400};
// The image leaves 100 points free at the left and right, 50 above and 150 below. The expected
// canvas positions further down depend on these margins.
constexpr Size canvas{1000, 600};

// Sets the id before the annotation is moved into the list, so selectedID is sure to match an
// entry. The parameter is a copy, so the caller's annotation keeps its own id.
EditorState withSelected(ScreenshotAnnotation selected)
{
    EditorState state;
    selected.id = "s";
    state.annotations.push_back(std::move(selected));
    state.selectedID = "s";
    return state;
}

TEST(CanvasOverlays, EachKindShowsItsMarks)
{
    const auto box = canvasOverlays(withSelected(annotation(EditorTool::rectangle, {0.1, 0.1}, {0.3, 0.4})));
    ASSERT_TRUE(box.selection);
    EXPECT_TRUE(box.handles);
    EXPECT_FALSE(box.sideHandles || box.lineEndpoints || box.calloutTip);

    const auto arrow = canvasOverlays(withSelected(annotation(EditorTool::arrow, {0.1, 0.1}, {0.3, 0.4})));
    EXPECT_FALSE(arrow.selection || arrow.handles);
    // The endpoints stay in normalised image coordinates, start first. Mapping to canvas points is
    // a separate step, toCanvas.
    EXPECT_EQ(arrow.lineEndpoints, std::pair(Point{0.1, 0.1}, Point{0.3, 0.4}));

    const auto picture = canvasOverlays(withSelected(annotation(EditorTool::image, {0.1, 0.1}, {0.3, 0.4})));
    EXPECT_TRUE(picture.handles && picture.sideHandles);

    // Pencil strokes and steps show the rectangle without handles.
    const auto step = canvasOverlays(withSelected(annotation(EditorTool::step, {0.5, 0.5}, {0.5, 0.5})));
    EXPECT_TRUE(step.selection);
    EXPECT_FALSE(step.handles);

    // A callout without a tip shows one below its left part, at most at the
    // image's bottom edge.
    const auto callout = canvasOverlays(withSelected(annotation(EditorTool::callout, {0.2, 0.5}, {0.6, 0.98})));
    ASSERT_TRUE(callout.calloutTip);
    // 0.3 lies a quarter of the way from the callout's left edge at 0.2 to its right edge at 0.6.
    EXPECT_NEAR(callout.calloutTip->x, 0.3, 1e-12);
    EXPECT_DOUBLE_EQ(callout.calloutTip->y, 1.0);
}

TEST(CanvasOverlays, AnAnnotationWhoseTextIsEditedShowsNoMarks)
{
    EditorState state = withSelected(annotation(EditorTool::text, {0.1, 0.1}, {0.3, 0.4}));
    state.editingID = "s";
    state.cropRect = Rect{0, 0, 0.5, 0.5};
    // Comparing with a value that has nothing but the crop rectangle set checks two things at
    // once: every other mark is off, and editing a text doesn't hide the crop.
    CanvasOverlays cropOnly;
    cropOnly.cropRect = Rect{0, 0, 0.5, 0.5};
    EXPECT_EQ(canvasOverlays(state), cropOnly);
}

TEST(ShownAnnotations, EditedTextGivesWayAndTheDrawnOneLiesOnTop)
{
    EditorState state;
    auto text = annotation(EditorTool::text, {0.1, 0.1}, {0.3, 0.4}, "text");
    text.text = "hello";
    auto callout = annotation(EditorTool::callout, {0.5, 0.1}, {0.7, 0.4}, "callout");
    callout.text = "bubble";
    state.annotations = {text, callout};
    // The shape being drawn is held apart from the annotations list, so shownAnnotations has to
    // add it, and adds it last.
    state.current = annotation(EditorTool::arrow, {0, 0}, {1, 1}, "drawn");

    state.editingID = "text";
    auto shown = shownAnnotations(state);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].id, "callout");
    EXPECT_EQ(shown[1].id, "drawn");

    // An edited callout keeps its place in the order and loses its text only, because its bubble
    // must stay visible behind the text field. An edited text box, as above, is left out
    // altogether.
    state.editingID = "callout";
    shown = shownAnnotations(state);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].id, "callout");
    EXPECT_TRUE(shown[1].text.empty());
    EXPECT_EQ(shown[2].id, "drawn");
}

struct FieldCase {
    const char* name;
    ScreenshotAnnotation edited;
    Rect frame;
    double fontSize;
    // Picks two expectations together: a 0.72 background with white text, or a 0.25 background
    // with text in the annotation's own colour.
    bool dark;
};

class TextField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(TextField, SitsOverTheEditedAnnotation)
{
    const FieldCase& c = GetParam();
    EditorState state;
    state.annotations = {c.edited};
    state.editingID = c.edited.id;
    const auto layout = textFieldLayout(state, imageRect);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->frame, c.frame) << c.name;
    EXPECT_DOUBLE_EQ(layout->fontSize, c.fontSize) << c.name;
    EXPECT_EQ(layout->background.opacity, c.dark ? 0.72 : 0.25) << c.name;
    EXPECT_EQ(layout->textColor, c.dark ? editorColors::white : c.edited.color) << c.name;
}

// Font height is a fraction of the shown image's height: 0.05 of 400 points gives the 20-point
// font expected below.
ScreenshotAnnotation withFont(ScreenshotAnnotation a, double fontHeight)
{
    a.fontHeight = fontHeight;
    return a;
}

// The step's centre maps to (500, 250), and taking off half of 64 × 30 gives (468, 235). The text
// box starts at 100 + 0.25 × 800 = 300 and 50 + 0.25 × 400 = 150. The tiny box would be 8 × 4
// points with a 4-point font without the minimums. Each name becomes part of a test name, so it
// must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextField,
    ::testing::Values(
        // 64 × 30 centred on a step; 120 × 32 on a ruler's middle.
        FieldCase{"Step", annotation(EditorTool::step, {0.5, 0.5}, {0.5, 0.5}, "e"), {468, 235, 64, 30}, 15, true},
        FieldCase{"Ruler", annotation(EditorTool::ruler, {0.25, 0.5}, {0.75, 0.5}, "e"), {440, 234, 120, 32}, 15,
                  true},
        FieldCase{"TextBox", withFont(annotation(EditorTool::text, {0.25, 0.25}, {0.5, 0.5}, "e"), 0.05),
                  {300, 150, 200, 100}, 20, false},
        // A tiny box gets at least 60 × 28 and an 11-point font.
        FieldCase{"TinyTextBox", withFont(annotation(EditorTool::text, {0.25, 0.25}, {0.26, 0.26}, "e"), 0.01),
                  {300, 150, 60, 28}, 11, false},
        FieldCase{"Callout", annotation(EditorTool::callout, {0.25, 0.25}, {0.5, 0.5}, "e"), {300, 150, 200, 100}, 20,
                  true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(PropertiesBar, ShowsTheSettingsOfTheToolOrTheFocusedAnnotation)
{
    EditorState state;
    EXPECT_EQ(propertiesTool(state), std::nullopt);
    EXPECT_EQ(propertiesBarCenter(state, imageRect, canvas), std::nullopt);
    state.tool = EditorTool::arrow;
    EXPECT_EQ(propertiesTool(state), EditorTool::arrow);
    // 500 is the middle of the canvas and of the image alike, so this check doesn't tell which of
    // them the bar is centred on.
    EXPECT_EQ(propertiesBarCenter(state, imageRect, canvas), (Point{500, 31}));
    // Hidden while a shape is being drawn.
    state.current = annotation(EditorTool::arrow, {0, 0}, {1, 1});
    EXPECT_EQ(propertiesBarCenter(state, imageRect, canvas), std::nullopt);
    // A selected picture has no settings, whatever the tool.
    EditorState picture = withSelected(annotation(EditorTool::image, {0.1, 0.1}, {0.2, 0.2}));
    // With nothing selected the arrow tool would give the arrow's settings, as above. The
    // selection has to win here.
    picture.tool = EditorTool::arrow;
    EXPECT_EQ(propertiesTool(picture), std::nullopt);
}

// Start and end are normalised image coordinates; the expected centre is in canvas points.
struct BarCase {
    const char* name;
    Point start;
    Point end;
    Point centre;
};

class PropertiesBarPlace : public ::testing::TestWithParam<BarCase> {};

TEST_P(PropertiesBarPlace, KeepsClearOfTheAnnotationAndTheEdges)
{
    const BarCase& c = GetParam();
    const auto centre =
        propertiesBarCenter(withSelected(annotation(EditorTool::rectangle, c.start, c.end)), imageRect, canvas);
    ASSERT_TRUE(centre) << c.name;
    EXPECT_NEAR(centre->x, c.centre.x, 1e-9) << c.name;
    EXPECT_NEAR(centre->y, c.centre.y, 1e-9) << c.name;
}

// In the sums, 19 is half the bar's height, 130 half its width, 12 the gap to the annotation and 8
// the gap to the canvas edge. For the second case, a bar above would be centred at 57 - 12 - 19 =
// 26 and begin at 7, which is less than 8. For the left edge, the annotation's middle is at x =
// 60, so the bar is pushed right to 8 + 130 = 138. For the bottom case, the place below would be
// 650 + 12 + 19 = 681, which is cut to 573.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertiesBarPlace,
    ::testing::Values(
        // Bounds from y = 250: 12 above them.
        BarCase{"Above", {0.5, 0.5}, {0.6, 0.6}, {540, 250 - 12 - 19}},
        // Bounds starting 57 below the top: the bar would come within 8 of
        // the top, so it goes 12 below them.
        BarCase{"BelowNearTheTop", {0.5, 0.0175}, {0.6, 0.1}, {540, 90 + 12 + 19}},
        BarCase{"LeftEdge", {-0.1, 0.5}, {0.0, 0.6}, {138, 219}},
        BarCase{"RightEdge", {1.0, 0.5}, {1.1, 0.6}, {1000 - 130 - 8, 219}},
        // Below the canvas's bottom the bar stops 8 above it.
        BarCase{"Bottom", {0.5, -0.2}, {0.6, 1.5}, {540, 600 - 19 - 8}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(BackdropMeasures, FollowTheImagesShorterSide)
{
    EditorState state;
    const Rect shown{0, 0, 800, 500};
    EXPECT_EQ(backdropMeasures(state, shown).padding, 0);
    state.backdrop = BackdropStyle::ocean;
    const auto measures = backdropMeasures(state, shown);
    EXPECT_DOUBLE_EQ(measures.reference, 500);
    // With the padding setting left at its default, the margin is 0.09 of the 500-point reference;
    // the corner radius is 0.025 of it.
    EXPECT_DOUBLE_EQ(measures.padding, 45);
    EXPECT_DOUBLE_EQ(measures.corner, 12.5);
    EXPECT_TRUE(measures.shadow);
}

TEST(BackdropFrame, IsTheContentWithItsMarginOnEverySide)
{
    EditorState state;
    const Rect shown{100, 50, 800, 500};
    EXPECT_FALSE(backdropFrame(state, shown));
    state.backdrop = BackdropStyle::ocean;
    // The 45-point margin is taken from the origin once and added to the size twice: 100 - 45 = 55
    // and 800 + 90 = 890.
    EXPECT_EQ(backdropFrame(state, shown), (Rect{55, 5, 890, 590}));
    // A padding of zero still yields a frame, equal to the content. Only a missing backdrop yields
    // none.
    state.backdropPadding = 0;
    EXPECT_EQ(backdropFrame(state, shown), shown);
}

TEST(CanvasMapping, NormalisedPointsMapThroughTheImageRect)
{
    EXPECT_EQ(toCanvas(Point{0.5, 0.25}, imageRect), (Point{500, 150}));
    EXPECT_EQ(toNormalised(Point{500, 150}, imageRect), (Point{0.5, 0.25}));
    // A rectangle's origin is scaled and shifted, its size only scaled: x = 100 + 0.25 × 800 =
    // 300, width = 0.5 × 800 = 400.
    EXPECT_EQ(toCanvas(Rect{0.25, 0.5, 0.5, 0.25}, imageRect), (Rect{300, 250, 400, 100}));
    // The result is relative to the second rectangle's origin: 100 - 80 = 20 and 50 - 40 = 10. The
    // size doesn't change.
    EXPECT_EQ(imageDrawRect(imageRect, {80, 40, 900, 500}), (Rect{20, 10, 800, 400}));
}

} // namespace
} // namespace tervalin::app
