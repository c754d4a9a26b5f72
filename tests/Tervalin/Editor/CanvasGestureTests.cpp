// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/EditorFixtures.h"
#include "Support/ExpectGeometry.h"

#include "Tervalin/Editor/CanvasGesture.h"
#include "Tervalin/Editor/ScreenshotEditor.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <gtest/gtest.h>

#include <vector>

namespace tervalin::app {
namespace {

using testing::annotation;
using testing::expectNear;

// An editor whose image lies at (0, 0) 1000 × 1000 on its canvas, so a
// canvas point is its normalised point times 1000.
class CanvasGestureTest : public ::testing::Test {
protected:
    // The image has 200 × 100 pixels although the tests lay it out as a square on the canvas, so
    // pixel results such as ruler lengths differ from canvas distances. The editor gets the
    // virtual scheduler's queue, which runs only when a test asks it to.
    CanvasGestureTest()
        : editor({}, testing::coordinateImage(200, 100), nullptr, EditorServices{scheduler.mainQueue(), nullptr, nullptr, {}}),
          gesture(editor)
    {
    }

    // Uses the same scale as the image rectangle in drag(); the two must change together, or
    // presses land beside the annotations.
    static Point canvas(Point normalised) { return {normalised.x * 1000, normalised.y * 1000}; }

    // A press at `from`, movements through `through`, the release at the
    // last of them (at `from` when there are none): normalised points.
    void drag(Point from, std::vector<Point> through, bool shift = false)
    {
        const Rect image{0, 0, 1000, 1000};
        // The first event has equal location and start, as a real press does. Tools that act on
        // the press, such as ending an edit, see it before any movement.
        gesture.changed({canvas(from), canvas(from), image, shift});
        for (const Point at : through)
            gesture.changed({canvas(at), canvas(from), image, shift});
        gesture.ended({canvas(through.empty() ? from : through.back()), canvas(from), image, shift});
        // Work that the gesture queued on the main queue has to run before the test looks at the
        // state.
        scheduler.runUntilIdle();
    }
    // Without movements the release falls on the press point, which the gesture treats as a click.
    void click(Point at) { drag(at, {}); }

    // Writes the state directly, so setting up a test adds no undo step that a later count of the
    // stack would include.
    void withTool(EditorTool tool)
    {
        editor.document().update([tool](EditorState& state) { state.tool = tool; });
    }
    // Appends on top of the others and does not select. Tests that need a selected annotation
    // click it or set the identifier.
    void add(ScreenshotAnnotation added)
    {
        editor.document().update([&](EditorState& state) { state.annotations.push_back(std::move(added)); });
    }
    // References into the annotations last only until an update changes the list, so tests read
    // the state again after each further gesture.
    const EditorState& state() const { return editor.document().state(); }

    // The order of these three members matters: the editor is built with the scheduler's queue and
    // the gesture with the editor, and they are destroyed in reverse.
    platform::VirtualScheduler scheduler;
    ScreenshotEditor editor;
    CanvasGesture gesture;
};

// One row of the shape table. Where made is false nothing is drawn, and the end is not looked at.
struct ShapeCase {
    const char* name;
    EditorTool tool;
    Point from;
    Point to;
    bool shift;
    bool made;
    Point end;
};

// A movement of 0.003 counts as a click and 0.005 as a drag. Shift keeps an arrow on its longer
// axis, with a tie going to the horizontal, but does not affect a rectangle. An end outside the
// image is cut per axis: (1.7, -0.4) becomes (1, 0).
TEST_F(CanvasGestureTest, ShapeToolsCommitADragAndIgnoreAClick)
{
    const ShapeCase cases[] = {
        {"rectangle click", EditorTool::rectangle, {0.3, 0.3}, {0.303, 0.3}, false, false, {}},
        {"rectangle 0.005", EditorTool::rectangle, {0.3, 0.3}, {0.305, 0.3}, false, true, {0.305, 0.3}},
        {"oval", EditorTool::oval, {0.1, 0.1}, {0.4, 0.5}, false, true, {0.4, 0.5}},
        {"arrow shift horizontal", EditorTool::arrow, {0.2, 0.2}, {0.5, 0.3}, true, true, {0.5, 0.2}},
        {"arrow shift vertical", EditorTool::arrow, {0.2, 0.2}, {0.3, 0.5}, true, true, {0.2, 0.5}},
        {"arrow shift tie", EditorTool::arrow, {0.2, 0.2}, {0.4, 0.4}, true, true, {0.4, 0.2}},
        {"rectangle ignores shift", EditorTool::rectangle, {0.2, 0.2}, {0.5, 0.3}, true, true, {0.5, 0.3}},
        {"line beyond the bounds", EditorTool::line, {0.5, 0.5}, {1.7, -0.4}, false, true, {1.0, 0.0}},
        {"ruler", EditorTool::ruler, {0.1, 0.9}, {0.6, 0.9}, false, true, {0.6, 0.9}},
        {"blur", EditorTool::blur, {0.1, 0.1}, {0.2, 0.2}, false, true, {0.2, 0.2}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorDocument& document = editor.document();
        // The rows share one editor, so shapes and undo steps left by the previous row have to go
        // before they are counted again.
        document.update([](EditorState& s) {
            s.annotations.clear();
            s.undoStack.clear();
            s.selectedID = "kept";
        });
        withTool(c.tool);
        // Set again after the tool change, so that the selection is known when the gesture starts,
        // whatever the change did to it.
        document.update([](EditorState& s) { s.selectedID = "kept"; });
        drag(c.from, {c.to}, c.shift);
        EXPECT_FALSE(state().current);
        // A click with a shape tool must leave no trace: no shape, no undo step and the old
        // selection.
        if (!c.made) {
            EXPECT_TRUE(state().annotations.empty());
            EXPECT_EQ(state().selectedID, "kept");
            EXPECT_TRUE(state().undoStack.empty());
            continue;
        }
        ASSERT_EQ(state().annotations.size(), 1u);
        const ScreenshotAnnotation& made = state().annotations.back();
        EXPECT_EQ(made.tool, c.tool);
        expectNear(made.start, c.from);
        expectNear(made.end, c.end);
        EXPECT_EQ(state().selectedID, made.id);
        EXPECT_EQ(state().undoStack.size(), 1u);
        EXPECT_TRUE(state().undoStack.back().annotations.empty()) << "the snapshot is taken before the append";
    }
}

// The style is set before the drag and read from the finished shape. The drag has an intermediate
// movement, so the shape is also updated on the way before it is committed.
TEST_F(CanvasGestureTest, NewShapesTakeTheCurrentStyle)
{
    editor.document().update([](EditorState& s) {
        s.color = editorColors::blue;
        s.strokeScale = 1.8;
        s.fillShapes = true;
        s.fontHeight = 0.1;
    });
    withTool(EditorTool::rectangle);
    drag({0.1, 0.1}, {{0.2, 0.2}, {0.3, 0.4}});
    const ScreenshotAnnotation& made = state().annotations.back();
    EXPECT_EQ(made.color, editorColors::blue);
    EXPECT_DOUBLE_EQ(made.strokeScale, 1.8);
    EXPECT_TRUE(made.filled);
    EXPECT_DOUBLE_EQ(made.fontHeight, 0.1);
}

// The default text box does not fit between (0.9, 0.95) and the image's corner, so its far side is
// cut at 1.0 on both axes rather than the box being moved. The new box opens for typing at once.
TEST_F(CanvasGestureTest, TextByClickIsCutAtTheBoundsAndEdited)
{
    withTool(EditorTool::text);
    editor.document().update([](EditorState& s) { s.textBorder = true; });
    click({0.9, 0.95});
    ASSERT_EQ(state().annotations.size(), 1u);
    const ScreenshotAnnotation& made = state().annotations.back();
    expectNear(made.start, {0.9, 0.95});
    expectNear(made.end, {1.0, 1.0});
    EXPECT_TRUE(made.hasBorder);
    EXPECT_DOUBLE_EQ(made.strokeScale, 1.0);
    EXPECT_EQ(state().editingID, made.id);
    EXPECT_EQ(state().selectedID, made.id);
    EXPECT_TRUE(state().textFieldFocused);
}

TEST_F(CanvasGestureTest, TextByDragAndClickOnAnExistingText)
{
    withTool(EditorTool::text);
    drag({0.1, 0.1}, {{0.4, 0.3}});
    ASSERT_EQ(state().annotations.size(), 1u);
    expectNear(state().annotations[0].end, {0.4, 0.3});
    // Making the text started an edit. It is ended here because a press during an edit would only
    // end it, and the click below would not reach the text.
    editor.document().update([](EditorState& s) {
        s.annotations[0].text = "hello";
        s.editingID.reset();
    });
    click({0.2, 0.2});
    EXPECT_EQ(state().annotations.size(), 1u) << "a click on a text edits it";
    EXPECT_EQ(state().editingID, state().annotations[0].id);
}

// The box is 0.26 × 0.12, centred on the click and ending 0.07 above it: a click at y 0.6 gives
// 0.41 to 0.53. At y 0.05 it would start at -0.14, so it is pushed down to 0 with its size kept,
// and the tip then lies within it.
TEST_F(CanvasGestureTest, CalloutByClickSitsAboveItsTipInsideTheBounds)
{
    withTool(EditorTool::callout);
    click({0.5, 0.05});
    ASSERT_EQ(state().annotations.size(), 1u);
    const ScreenshotAnnotation& made = state().annotations.back();
    expectNear(made.start, {0.37, 0.0});
    expectNear(made.end, {0.63, 0.12});
    ASSERT_TRUE(made.tailTip);
    expectNear(*made.tailTip, {0.5, 0.05});
    EXPECT_TRUE(made.filled);
    EXPECT_EQ(state().editingID, made.id);

    // Ends the edit as well as clearing the list; otherwise the next click would be used up by
    // ending it.
    editor.document().update([](EditorState& s) { s.annotations.clear(); s.editingID.reset(); });
    click({0.5, 0.6});
    expectNear(state().annotations.back().start, {0.37, 0.41});
    expectNear(state().annotations.back().end, {0.63, 0.53});
}

// The press sets the tip and the release sets the centre of the box, which keeps its default size:
// (0.5, 0.4) less half of 0.26 × 0.12 is (0.37, 0.34). The current stroke scale of 2.8 is not
// taken over.
TEST_F(CanvasGestureTest, CalloutByDragIsCentredOnTheRelease)
{
    withTool(EditorTool::callout);
    editor.document().update([](EditorState& s) { s.strokeScale = 2.8; });
    drag({0.2, 0.8}, {{0.4, 0.5}, {0.5, 0.4}});
    const ScreenshotAnnotation& made = state().annotations.back();
    expectNear(made.start, {0.37, 0.34});
    expectNear(made.end, {0.63, 0.46});
    expectNear(*made.tailTip, {0.2, 0.8});
    EXPECT_DOUBLE_EQ(made.strokeScale, 1.0);
}

// The next number is the largest plus one, 6 here, not the count plus one, which would be 4. Gaps
// left by deleted steps are not filled. With no steps the count starts at 1.
TEST_F(CanvasGestureTest, StepsAreNumberedAfterTheLargest)
{
    withTool(EditorTool::step);
    for (const int number : {1, 2, 5}) {
        ScreenshotAnnotation step = annotation(EditorTool::step, {0.1 * number, 0.1}, {0.1 * number, 0.1});
        step.number = number;
        add(step);
    }
    drag({0.5, 0.5}, {{0.7, 0.7}});
    EXPECT_EQ(state().annotations.back().number, 6);
    expectNear(state().annotations.back().start, {0.7, 0.7}); // a drag places the step at the release

    editor.document().update([](EditorState& s) { s.annotations.clear(); });
    EXPECT_EQ(nextStepNumber(state()), 1);
}

// The click is 0.01 off the centre, within the step's hit area, so the step is edited instead of a
// new one being placed. Its number is written into the text, giving the user something to change.
TEST_F(CanvasGestureTest, ClickOnAStepEditsItsLabelFilledWithItsNumber)
{
    withTool(EditorTool::step);
    ScreenshotAnnotation step = annotation(EditorTool::step, {0.5, 0.5}, {0.5, 0.5}, "step");
    step.number = 3;
    add(step);
    click({0.51, 0.51});
    EXPECT_EQ(state().annotations.size(), 1u);
    EXPECT_EQ(state().editingID, "step");
    EXPECT_EQ(state().annotations[0].text, "3");
}

// Half of the image's 200 pixels is 100. The length is stored as text when editing begins, so from
// then on the label is ordinary text.
TEST_F(CanvasGestureTest, ClickOnARulerRelabelsItWithItsLength)
{
    withTool(EditorTool::ruler);
    add(annotation(EditorTool::ruler, {0.0, 0.5}, {0.5, 0.5}, "ruler"));
    click({0.25, 0.5});
    EXPECT_EQ(state().annotations.size(), 1u);
    EXPECT_EQ(state().editingID, "ruler");
    EXPECT_EQ(state().annotations[0].text, "100 px");
}

// A click records only its press point and is dropped. The short drag records the press and one
// movement; the release at the same place adds no third point.
TEST_F(CanvasGestureTest, PencilNeedsTwoPoints)
{
    withTool(EditorTool::pencil);
    click({0.3, 0.3});
    EXPECT_TRUE(state().annotations.empty());
    drag({0.3, 0.3}, {{0.4, 0.4}});
    ASSERT_EQ(state().annotations.size(), 1u);
    EXPECT_EQ(state().annotations[0].points.size(), 2u);
}

// Both sides have to be large enough: 0.019 wide is refused although it is 0.4 high, while 0.025 ×
// 0.025 is kept. Setting a crop adds no undo step.
TEST_F(CanvasGestureTest, CropKeepsOnlyARectangleOfSomeSize)
{
    withTool(EditorTool::crop);
    drag({0.1, 0.1}, {{0.119, 0.5}});
    EXPECT_FALSE(state().cropRect);
    drag({0.1, 0.1}, {{0.125, 0.125}});
    ASSERT_TRUE(state().cropRect);
    EXPECT_TRUE(state().undoStack.empty());
}

// The press is outside the image but inside the widened content, so the position is clamped to the
// last column instead of being refused. The tool works once and then gives way to select, and
// recolouring the selection adds no undo step.
TEST_F(CanvasGestureTest, EyedropperSamplesTheNearestEdgePixelAndReturnsToSelect)
{
    // An annotation beyond the right edge widens the content bounds.
    add(annotation(EditorTool::rectangle, {0.9, 0.2}, {1.4, 0.3}, "wide"));
    editor.document().update([](EditorState& s) { s.selectedID = "wide"; });
    withTool(EditorTool::eyedropper);
    click({1.2, 0.5});
    // Column 199, row 50 of the coordinate image.
    EXPECT_EQ(state().color, (EditorColor{199 / 255.0, 50 / 255.0, 0, 1}));
    EXPECT_EQ(state().annotations[0].color, state().color) << "the selected annotation takes the colour";
    EXPECT_EQ(state().tool, EditorTool::select);
    EXPECT_TRUE(state().undoStack.empty());
}

// The press ends the edit and marks the whole gesture as used, so the movements that follow draw
// nothing. The release has to clear that mark, which the second, identical drag proves by drawing.
TEST_F(CanvasGestureTest, APressWhileEditingOnlyEndsTheEdit)
{
    withTool(EditorTool::rectangle);
    ScreenshotAnnotation text = annotation(EditorTool::text, {0.1, 0.1}, {0.3, 0.2}, "text");
    text.text = "kept";
    add(text);
    editor.document().update([](EditorState& s) { s.editingID = "text"; });
    drag({0.5, 0.5}, {{0.8, 0.8}});
    EXPECT_FALSE(state().editingID);
    EXPECT_EQ(state().annotations.size(), 1u) << "the gesture that ended the edit draws nothing";
    EXPECT_FALSE(state().consumedGesture);
    drag({0.5, 0.5}, {{0.8, 0.8}});
    EXPECT_EQ(state().annotations.size(), 2u);
}

// The select tool.

TEST_F(CanvasGestureTest, ClickSelectsAndAdoptsTheStyleThenASecondClickEditsText)
{
    // No tool is chosen here or in the tests below: they rely on a new editor starting with the
    // select tool.
    ScreenshotAnnotation text = annotation(EditorTool::text, {0.2, 0.2}, {0.4, 0.3}, "text");
    text.color = editorColors::green;
    text.fontHeight = 0.12;
    text.strokeScale = 2.8;
    text.filled = true;
    add(text);
    click({0.3, 0.25});
    EXPECT_EQ(state().selectedID, "text");
    EXPECT_FALSE(state().editingID);
    EXPECT_EQ(state().color, editorColors::green);
    EXPECT_DOUBLE_EQ(state().fontHeight, 0.12);
    EXPECT_DOUBLE_EQ(state().strokeScale, 2.8);
    EXPECT_TRUE(state().fillShapes);
    // The pointer moves by 0.003 and 0.002, little enough to remain a click. On an already
    // selected text that opens the edit.
    drag({0.3, 0.25}, {{0.303, 0.252}});
    EXPECT_EQ(state().editingID, "text");
    EXPECT_TRUE(state().textFieldFocused);
}

// The movement of 0.05 separates this from the second click above: the text moves and stays
// closed. Only the drag adds an undo step, not the click that selected it.
TEST_F(CanvasGestureTest, DraggingASelectedTextMovesItWithoutEditing)
{
    add(annotation(EditorTool::text, {0.2, 0.2}, {0.4, 0.3}, "text"));
    click({0.3, 0.25});
    drag({0.3, 0.25}, {{0.35, 0.3}});
    EXPECT_FALSE(state().editingID);
    expectNear(state().annotations[0].start, {0.25, 0.25});
    EXPECT_EQ(state().undoStack.size(), 1u);
}

// A rectangle has no text to edit, so the second click changes nothing.
TEST_F(CanvasGestureTest, SecondClickOnARectangleOnlyKeepsItSelected)
{
    add(annotation(EditorTool::rectangle, {0.2, 0.2}, {0.4, 0.4}, "box"));
    click({0.3, 0.3});
    click({0.3, 0.3});
    EXPECT_EQ(state().selectedID, "box");
    EXPECT_FALSE(state().editingID);
}

// Each corner of the rectangle is clamped by itself: the right edge would reach 1.05 and stops at
// 1.0 while the left moves on to 0.85, so the width shrinks from 0.2 to 0.15. The picture moves by
// the full 0.9 and ends at 1.2, outside the image.
TEST_F(CanvasGestureTest, MovedShapesAreSqueezedAtTheBoundsAndPicturesAreFree)
{
    add(annotation(EditorTool::rectangle, {0.7, 0.4}, {0.9, 0.5}, "box"));
    drag({0.8, 0.45}, {{0.95, 0.45}});
    expectNear(state().annotations[0].start, {0.85, 0.4});
    expectNear(state().annotations[0].end, {1.0, 0.5});

    ScreenshotAnnotation picture = annotation(EditorTool::image, {0.1, 0.1}, {0.3, 0.3}, "picture");
    add(picture);
    drag({0.2, 0.2}, {{1.1, 0.2}});
    expectNear(state().find(AnnotationID("picture"))->end, {1.2, 0.3});
    // The content bounds are derived from the document, so the viewport has to be synchronised
    // before they are read.
    editor.viewport().sync(editor.document());
    EXPECT_NEAR(editor.viewport().contentBounds.maxX(), 1.2, 1e-9) << "the bounds hold it after the release";
}

// The lowest point goes from 0.9 to exactly 1.0, the bottom edge. The other two move by the same
// 0.1, so the stroke keeps its form here.
TEST_F(CanvasGestureTest, PencilStrokeMovedAgainstAnEdgeIsFlattenedPointByPoint)
{
    add(testing::pencil({{0.1, 0.8}, {0.2, 0.9}, {0.3, 0.85}}, "stroke"));
    drag({0.2, 0.9}, {{0.2, 1.0}});
    const auto& points = state().annotations[0].points;
    expectNear(points[0], {0.1, 0.9});
    expectNear(points[1], {0.2, 1.0});
    expectNear(points[2], {0.3, 0.95});
}

TEST_F(CanvasGestureTest, HandlesOfTheSelectedAnnotationResize)
{
    ScreenshotAnnotation picture = annotation(EditorTool::image, {0.2, 0.2}, {0.6, 0.4}, "picture");
    add(picture);
    add(annotation(EditorTool::rectangle, {0.7, 0.7}, {0.8, 0.8}, "box"));
    // Selects the picture first, because only the selected annotation offers its handles to a
    // press.
    click({0.4, 0.3});
    // A picture's corner keeps the 2:1 ratio without shift. The pointer asks for 0.6 × 0.25 and
    // the width wins, so the picture becomes 0.6 × 0.3.
    drag({0.6, 0.4}, {{0.8, 0.45}});
    const ScreenshotAnnotation& resized = *state().find(AnnotationID("picture"));
    EXPECT_NEAR((resized.end.x - resized.start.x) / (resized.end.y - resized.start.y), 2.0, 1e-9);
    // After the first resize the picture spans y 0.2 to 0.5, so the middle of its left side is at
    // 0.35. Changing the drag above means moving this press point too.
    drag({0.2, 0.35}, {{0.1, 0.9}});
    EXPECT_NEAR(state().find(AnnotationID("picture"))->start.x, 0.1, 1e-9) << "a side handle stretches one axis";
    EXPECT_EQ(state().selectedID, "picture");

    // The corner of an annotation that is not selected moves it.
    drag({0.7, 0.7}, {{0.75, 0.72}});
    expectNear(state().find(AnnotationID("box"))->start, {0.75, 0.72});
    expectNear(state().find(AnnotationID("box"))->end, {0.85, 0.82});
}

TEST_F(CanvasGestureTest, CalloutTipIsDraggedAloneAndTheBoxMovesEverything)
{
    ScreenshotAnnotation callout = annotation(EditorTool::callout, {0.4, 0.2}, {0.66, 0.32}, "callout");
    callout.tailTip = Point{0.5, 0.5};
    add(callout);
    click({0.5, 0.25});
    // The press is 0.01 off the tip on both axes, yet the tip ends at exactly (0.6, 0.6): it jumps
    // to the pointer instead of keeping the offset.
    drag({0.51, 0.51}, {{0.6, 0.6}});
    expectNear(*state().find(AnnotationID("callout"))->tailTip, {0.6, 0.6});
    expectNear(state().find(AnnotationID("callout"))->start, {0.4, 0.2});
    // A press inside the box moves the box and the tip by the same 0.05, so the callout keeps its
    // shape.
    drag({0.5, 0.25}, {{0.55, 0.3}});
    expectNear(*state().find(AnnotationID("callout"))->tailTip, {0.65, 0.65});
    expectNear(state().find(AnnotationID("callout"))->start, {0.45, 0.25});
}

// The pan is in canvas units: 0.1 and 0.05 of 1000 give 100 and 50. A drag on empty canvas keeps
// the selection; only a click there clears it.
TEST_F(CanvasGestureTest, EmptyCanvasClickClearsTheSelectionAndADragPans)
{
    add(annotation(EditorTool::rectangle, {0.2, 0.2}, {0.4, 0.4}, "box"));
    click({0.3, 0.3});
    drag({0.7, 0.7}, {{0.75, 0.72}, {0.8, 0.75}});
    EXPECT_EQ(state().selectedID, "box") << "a pan keeps the selection";
    EXPECT_EQ(editor.viewport().pan.get(), (Size{100, 50}));
    EXPECT_FALSE(state().panGestureStart);
    click({0.7, 0.7});
    EXPECT_FALSE(state().selectedID);
}

// Sends the events itself because drag() holds the image still, whereas a real pan shifts the
// image under the fixed press point.
TEST_F(CanvasGestureTest, APanNeverGrabsAnAnnotationPassingUnderThePointer)
{
    add(annotation(EditorTool::rectangle, {0.2, 0.45}, {0.3, 0.55}, "box"));
    const Rect start{0, 0, 1000, 1000};
    // The press is on empty canvas right of the box; the content follows
    // the pointer, so the press point slides over the box.
    gesture.changed({{500, 500}, {500, 500}, start, false});
    for (double x = 520; x <= 800; x += 20) {
        // The image moves as far as the pointer. With the pointer at 750 the press point is (500 -
        // 250) / 1000 = 0.25 within the image, the middle of the box, so testing for a hit again
        // on each movement would pick it up.
        const double pan = x - 500;
        gesture.changed({{x, 500}, {500, 500}, Rect{pan, 0, 1000, 1000}, false});
    }
    gesture.ended({{800, 500}, {500, 500}, Rect{300, 0, 1000, 1000}, false});
    expectNear(state().find(AnnotationID("box"))->start, {0.2, 0.45});
    EXPECT_FALSE(state().selectedID);
    EXPECT_EQ(editor.viewport().pan.get(), (Size{300, 0}));
    EXPECT_TRUE(state().undoStack.empty());
}

// A new undo step would discard what can be redone, so it may be taken only once a press turns
// into a real change. A click that merely selects must not take one.
TEST_F(CanvasGestureTest, AClickOnAnAnnotationKeepsTheRedoHistory)
{
    add(annotation(EditorTool::rectangle, {0.2, 0.2}, {0.4, 0.4}, "box"));
    drag({0.3, 0.3}, {{0.5, 0.5}});
    ASSERT_EQ(state().undoStack.size(), 1u);
    editor.document().undo();
    ASSERT_EQ(state().redoStack.size(), 1u);
    click({0.3, 0.3});
    EXPECT_EQ(state().selectedID, "box");
    EXPECT_EQ(state().redoStack.size(), 1u);
    // The redo stack must still work, not just have the right size: the box returns to where the
    // drag had left it.
    editor.document().redo();
    expectNear(state().find(AnnotationID("box"))->start, {0.4, 0.4});
}

// The callout's font height of 0.2 is ignored and the state keeps its default of 0.06, while the
// colour is taken over.
TEST(AdoptStyle, TakesTextSizeOnlyFromText)
{
    EditorState state;
    ScreenshotAnnotation callout = annotation(EditorTool::callout, {0, 0}, {1, 1});
    callout.fontHeight = 0.2;
    callout.color = editorColors::black;
    adoptStyle(state, callout);
    EXPECT_DOUBLE_EQ(state.fontHeight, 0.06);
    EXPECT_EQ(state.color, editorColors::black);
}

// An image can have a size but no pixel data. Sampling then has to return nothing instead of
// reading a pixel.
TEST(SampleColor, NoneWithoutPixels)
{
    EditorImage empty;
    empty.size = {10, 10};
    EXPECT_FALSE(sampleColor(empty, {0.5, 0.5}));
}

} // namespace
} // namespace tervalin::app
