// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/EditorFixtures.h"

#include "Tervalin/Editor/EditorDocument.h"
#include "Tervalin/Editor/ScreenshotEditor.h"
#include "Tervalin/Editor/Views/EditorCanvasView.h"
#include "Tervalin/Editor/Views/ScreenshotAnnotationCanvas.h"

#include "tests/Platform/UI/EventWaiting.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tervalin::app {
namespace {

using testing::annotation;
using testing::solidImage;

// Gives a QImage of one flat colour for the bands test, which paints an annotation canvas directly
// and so needs a Qt image where the fixture's editor takes the one from solidImage.
QImage solidQImage(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, so the fill is needed. It stores the value as it
    // is, without premultiplying: an opaque colour is right as passed, while a translucent one
    // would have to come premultiplied.
    image.fill(colour);
    return image;
}

// An editor of a 400 × 200 blue image in an 800 × 600 canvas: the image
// fills (0, 100) to (800, 500).
class CanvasView : public ::testing::Test {
protected:
    // The size is set before the canvas is shown, since the pixel positions in the tests follow
    // from 800 × 600: the 400 × 200 image is doubled to 800 × 400, which leaves 100 rows free
    // above and below.
    CanvasView()
    {
        canvas.resize(800, 600);
        canvas.show();
    }

    // Paints at once instead of waiting for the event loop, so a test sees the state it has just
    // set. Positions in the result match canvas positions one to one at a device pixel ratio of 1.
    QImage grab()
    {
        canvas.repaint();
        return canvas.grab().toImage();
    }

    // Sends one wheel event straight to the canvas, which handles it before sendEvent returns, so
    // the zoom can be checked on the next line. The angle is in eighths of a degree, 120 for one
    // notch of a usual mouse wheel; pixels stays null unless a touchpad is imitated.
    void wheel(QPointF at, QPoint angle, QPoint pixels = {})
    {
        QWheelEvent event(at, canvas.mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(&canvas, &event);
        // The event dies with this call, so its acceptance is kept for the test to read.
        lastWheelAccepted = event.isAccepted();
    }

    ScreenshotEditor editor{{}, solidImage(400, 200, 0xff0000ff), nullptr};
    // Declared after the editor because it is built on a reference to it: members are made in this
    // order and destroyed in reverse, so the canvas goes first.
    EditorCanvasView canvas{editor};
    bool lastWheelAccepted = false;
};

TEST_F(CanvasView, ShowsTheImageFittedInTheCanvas)
{
    const QImage shown = grab();
    EXPECT_EQ(shown.pixel(400, 300), qRgb(0, 0, 255));
    // Five pixels in from the image's corner at (0, 100), which shows that the fit reaches the
    // edge. The next point, at y = 50, lies in the free strip above.
    EXPECT_EQ(shown.pixel(5, 105), qRgb(0, 0, 255));
    EXPECT_NE(shown.pixel(400, 50), qRgb(0, 0, 255));
}

TEST_F(CanvasView, WheelZoomsAboutThePointer)
{
    // One notch up takes the zoom from 1 to 1.125, and the 8 touchpad points after it multiply
    // that by 1.1, giving 1.2375.
    wheel({400, 300}, {0, 120});
    EXPECT_TRUE(lastWheelAccepted);
    EXPECT_DOUBLE_EQ(editor.viewport().zoom.get(), 1.125);
    // A touchpad's points count as the scroll delta.
    wheel({400, 300}, {0, 0}, {0, 8});
    EXPECT_DOUBLE_EQ(editor.viewport().zoom.get(), 1.125 * 1.1);
    // Nothing to zoom by: the event goes on.
    wheel({400, 300}, {0, 0});
    EXPECT_FALSE(lastWheelAccepted);
    // Ten notches down from 1.2375 end at exactly 1, the fitted size, and not below it.
    wheel({400, 300}, {0, -1200});
    EXPECT_DOUBLE_EQ(editor.viewport().zoom.get(), 1.0);
}

TEST_F(CanvasView, RepaintsAndPansReuseTheCachedLayers)
{
    // Twenty overlapping rectangles, their left edges 0.02 of the image's width apart, from 0 to
    // 0.38.
    editor.document().update([](EditorState& state) {
        for (int i = 0; i < 20; ++i)
            state.annotations.push_back(annotation(EditorTool::rectangle, {0.02 * i, 0.1}, {0.02 * i + 0.1, 0.5}));
    });
    grab();
    // The count is taken after a first paint and later checks compare with it, so it doesn't
    // matter how often the layer was rendered until then.
    const int layers = canvas.cache().annotationRenders();
    grab();
    // The pan moves what is shown without changing its scale, so the finished layer can be drawn
    // at another offset.
    editor.viewport().setPanFromDrag({}, {30, 12});
    grab();
    EXPECT_EQ(canvas.cache().annotationRenders(), layers);
    // A zoom step makes the layer anew, once.
    editor.viewport().scrollZoom(10, {400, 300}, {800, 600});
    grab();
    // The second paint at the new zoom must find the layer ready; without it the test would miss a
    // layer rendered on each paint.
    grab();
    EXPECT_EQ(canvas.cache().annotationRenders(), layers + 1);
    // So does a change of the annotations.
    editor.document().update([](EditorState& state) { state.annotations.front().strokeScale = 2; });
    grab();
    EXPECT_EQ(canvas.cache().annotationRenders(), layers + 2);
}

TEST_F(CanvasView, TheLayerDrawnInBandsMatchesOnePainter)
{
    // Marks that cross the bands' edges, translucent ones among them, and
    // text: the layer drawn in parts shows no seam and nothing twice.
    std::vector<ScreenshotAnnotation> marks{annotation(EditorTool::highlight, {0.1, 0.05}, {0.3, 0.95}),
                                            annotation(EditorTool::oval, {0.35, 0.1}, {0.6, 0.9}),
                                            annotation(EditorTool::callout, {0.65, 0.2}, {0.95, 0.7}),
                                            annotation(EditorTool::arrow, {0.05, 0.9}, {0.9, 0.1})};
    marks[1].filled = true;
    // At half opacity an area painted twice would come out stronger than one painted once, so
    // overlapping bands show up as a colour difference.
    marks[1].color = withOpacity(editorColors::yellow, 0.5);
    marks[2].text = "Seam";
    editor.document().update([&](EditorState& state) { state.annotations = marks; });
    // Cuts out the fitted image, 800 × 400 from y = 100, and brings it to the format of the
    // directly painted one so that pixels compare by position and channel.
    const QImage shown = grab().copy(0, 100, 800, 400).convertToFormat(QImage::Format_RGB32);

    // The reference: the same image and marks, drawn by a single painter in one pass at the size
    // the canvas shows them.
    ScreenshotAnnotationCanvas whole;
    whole.image = solidQImage(400, 200, qRgb(0, 0, 255));
    whole.annotations = marks;
    QImage drawn(800, 400, QImage::Format_RGB32);
    QPainter painter(&drawn);
    whole.render(painter, drawn.size());
    // The painter has to finish before the pixels of its image are read.
    painter.end();

    // Counts pixels that are off by more than 3 in some channel. The small allowance covers
    // rounding when layers are blended separately, and one count at the end gives a single failure
    // instead of up to 320,000.
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = drawn.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 3 || std::abs(qGreen(a) - qGreen(b)) > 3
                || std::abs(qBlue(a) - qBlue(b)) > 3)
                ++differing;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(CanvasView, TheImageIsScaledOncePerZoomStep)
{
    // The image shown at more than half its size comes straight from its
    // pixels.
    grab();
    grab();
    EXPECT_EQ(canvas.cache().imageRenders(), 0);
    // Fitted to 800 × 400 this image is at a quarter of its size, below the half from which the
    // pixels are used directly, so a scaled copy is made and then reused by the second grab.
    ScreenshotEditor large{{}, solidImage(3200, 1600, 0xff00ff00), nullptr};
    EditorCanvasView view{large};
    view.resize(800, 600);
    view.grab();
    view.grab();
    EXPECT_EQ(view.cache().imageRenders(), 1);
    // Another zoom needs another scaled size, so one more copy is made; the image still covers the
    // middle of the view afterwards.
    large.viewport().scrollZoom(10, {400, 300}, {800, 600});
    view.grab();
    EXPECT_EQ(view.cache().imageRenders(), 2);
    EXPECT_EQ(view.grab().toImage().pixel(400, 300), qRgb(0, 255, 0));
}

TEST_F(CanvasView, TheAnnotationBeingDrawnLiesOnTop)
{
    // Both marks cover the canvas centre: the black one spans (320, 260) to (480, 340) and the
    // white one (360, 280) to (440, 320). White at (400, 300) means that the current annotation is
    // painted after the finished ones.
    editor.document().update([](EditorState& state) {
        auto below = annotation(EditorTool::highlight, {0.4, 0.4}, {0.6, 0.6});
        below.color = editorColors::black;
        below.filled = true;
        state.annotations.push_back(below);
        auto drawing = annotation(EditorTool::rectangle, {0.45, 0.45}, {0.55, 0.55});
        drawing.color = editorColors::white;
        drawing.filled = true;
        state.current = drawing;
    });
    EXPECT_EQ(grab().pixel(400, 300), qRgb(255, 255, 255));
}

// With a backdrop the 2:1 content lies at about (33.03, 116.51), 733.94 ×
// 366.97, and its margin of 33.03 takes the whole width.
TEST_F(CanvasView, TheBackdropLiesAroundTheContentWithItsMarginAndRoundedOuterCorners)
{
    editor.document().update([](EditorState& state) {
        state.backdrop = BackdropStyle::ocean;
        // Without the shadow the free canvas keeps its plain colour right up to the margin, so it
        // can be compared exactly.
        state.backdropShadow = false;
    });
    const QImage shown = grab();
    // Sampled from the canvas itself, far above the frame, so that the test depends on no fixed
    // theme colour.
    const QRgb canvasColour = shown.pixel(400, 30);
    const QRgb image = qRgb(0, 0, 255);
    EXPECT_EQ(shown.pixel(400, 300), image);
    // One point in the margin on each side. The framed picture is 366.97 + 2 × 33.03 = 433.03 high
    // and centred, so it runs from y = 83.48 to 516.52: y = 95 is in the upper margin and y = 505
    // in the lower one.
    for (const QPoint margin : {QPoint(10, 300), QPoint(400, 95), QPoint(400, 505), QPoint(790, 300)}) {
        EXPECT_NE(shown.pixel(margin), canvasColour) << margin.x() << ", " << margin.y() << " shows the backdrop";
        EXPECT_NE(shown.pixel(margin), image) << margin.x() << ", " << margin.y();
    }
    EXPECT_EQ(shown.pixel(400, 75), canvasColour) << "nothing above the margin";
    // This pixel is at the very corner of the frame, where only a square corner would cover it.
    // The point (6, 90), a little further in along the diagonal, is already inside the curve.
    EXPECT_EQ(shown.pixel(0, 84), canvasColour) << "the outer corner is rounded";
    EXPECT_NE(shown.pixel(6, 90), canvasColour);
}

// Only the content takes a drag: one that starts on the backdrop or the
// empty canvas draws nothing.
TEST_F(CanvasView, ADragThatStartsOutsideTheContentDoesNothing)
{
    editor.document().update([](EditorState& state) { state.backdrop = BackdropStyle::ocean; });
    editor.document().selectTool(EditorTool::rectangle);
    // A whole left-button drag, delivered synchronously. Qt's conventions matter here: a move
    // names no button of its own but lists the left one as held, and a release lists none as held
    // any more.
    const auto drag = [this](QPointF from, QPointF to) {
        QMouseEvent press(QEvent::MouseButtonPress, from, canvas.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &press);
        QMouseEvent move(QEvent::MouseMove, to, canvas.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, canvas.mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &release);
    };
    // Starts in the left margin, which is 33.03 wide; the next drag starts in the free canvas
    // above the frame. Both end inside the content, so it is the starting point that decides.
    drag({10, 300}, {300, 350});
    drag({400, 50}, {300, 350});
    EXPECT_TRUE(editor.document().state().annotations.empty());
    // The same end point with a start inside the content does draw, which shows that the tool was
    // ready all along.
    drag({200, 200}, {300, 350});
    EXPECT_EQ(editor.document().state().annotations.size(), 1U);
}

// One row of the table below: the name becomes part of the test's name, and the frame is the
// expected place of the text field in canvas coordinates.
struct FieldCase {
    const char* name;
    ScreenshotAnnotation edited;
    QRect frame;
};

class CanvasTextField : public CanvasView, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(CanvasTextField, LiesOverTheEditedAnnotation)
{
    const FieldCase& c = GetParam();
    editor.document().update([&](EditorState& state) {
        state.annotations.push_back(c.edited);
        // The field belongs to the annotation whose id stands here, so the annotation and the id
        // are set in one update. The canvas reacts within that update and the field is there on
        // the next line.
        state.editingID = c.edited.id;
    });
    ASSERT_TRUE(canvas.textField()) << c.name;
    EXPECT_EQ(canvas.textField()->geometry(), c.frame) << c.name;
}

// Puts a fixed id on a copy, so the rows can be written as single expressions.
ScreenshotAnnotation withId(ScreenshotAnnotation a)
{
    a.id = "edited";
    return a;
}

// The step and the ruler centre their field on (400, 300): 368 + 64 / 2 = 400 and 285 + 30 / 2 =
// 300 for the step, 340 + 120 / 2 and 284 + 32 / 2 for the ruler. The tiny box is just 8 × 4 on
// the canvas, so its field keeps the box's top-left corner but gets the larger size of 60 × 28.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasTextField,
    ::testing::Values(FieldCase{"Step", withId(annotation(EditorTool::step, {0.5, 0.5}, {0.5, 0.5})), {368, 285, 64, 30}},
                      FieldCase{"Ruler", withId(annotation(EditorTool::ruler, {0.25, 0.5}, {0.75, 0.5})),
                                {340, 284, 120, 32}},
                      FieldCase{"TinyBox", withId(annotation(EditorTool::text, {0.5, 0.5}, {0.51, 0.51})),
                                {400, 300, 60, 28}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CanvasView, TypingEditsTheTextWithoutAnUndoStep)
{
    // The last argument is the annotation's id, the one editingID has to name.
    auto text = annotation(EditorTool::text, {0.2, 0.2}, {0.8, 0.6}, "t");
    text.text = "Hi";
    editor.document().update([&](EditorState& state) {
        state.annotations.push_back(text);
        state.editingID = "t";
        state.textFieldFocused = true;
    });
    canvas.activateWindow();
    ASSERT_TRUE(canvas.textField());
    EXPECT_EQ(canvas.textField()->toPlainText(), "Hi");
    // The keys go directly to the field and are added after "Hi", so its cursor starts at the end
    // of the text. The document follows the typing without any commit.
    QTest::keyClicks(canvas.textField(), " there");
    EXPECT_EQ(editor.document().state().annotations.front().text, "Hi there");
    EXPECT_TRUE(editor.document().state().undoStack.empty());
    // Ending the edit takes the field away.
    editor.document().finishTextEditing();
    EXPECT_FALSE(canvas.textField());
}

TEST_F(CanvasView, PropertiesBarIsPlacedByTheLayoutRule)
{
    auto* bar = new QWidget;
    bar->setFixedSize(200, 38);
    canvas.setPropertiesBar(bar);
    EXPECT_TRUE(bar->isHidden());
    editor.document().selectTool(EditorTool::arrow);
    EXPECT_FALSE(bar->isHidden());
    // The bar lies at x 300 to 499 and y 12 to 49: centred across the 800 wide canvas, 12 below
    // its top. QRect::center rounds 399.5 and 30.5 down.
    EXPECT_EQ(bar->geometry().center(), QPoint(399, 30));
    editor.document().selectTool(EditorTool::select);
    EXPECT_TRUE(bar->isHidden());
}

// A new selection eases in: the properties bar glides from its old place to
// the new one and the selection marks fade in, over 0.12 s.
TEST_F(CanvasView, ANewSelectionEasesInOverATenthOfASecond)
{
    auto* bar = new QWidget;
    bar->setFixedSize(200, 38);
    canvas.setPropertiesBar(bar);
    // The test sets this animation's time by hand, so it checks exact moments without waiting for
    // a clock.
    QVariantAnimation& transition = canvas.selectionTransition();
    EXPECT_EQ(transition.duration(), 120);
    editor.document().selectTool(EditorTool::rectangle);
    EXPECT_EQ(bar->geometry().center(), QPoint(399, 30)) << "a bar that appears stands in its place at once";
    // Brings any transition begun by the tool change to its end, so the one measured below starts
    // from rest.
    transition.setCurrentTime(transition.duration());

    // A rectangle over the middle of the image, (200, 300) to (600, 400) on
    // the canvas: the bar's place is 12 points above it.
    const ScreenshotAnnotation box = annotation(EditorTool::rectangle, {0.25, 0.5}, {0.75, 0.75});
    editor.document().update([&](EditorState& state) {
        state.annotations.push_back(box);
        state.selectedID = box.id;
    });
    // (QRect's centre lies half a pixel up and left of the true one.)
    const QPoint target(399, 300 - 12 - 19 - 1);
    EXPECT_EQ(bar->geometry().center(), QPoint(399, 30)) << "the bar has not moved yet";
    // Around the rectangle, clear of the bar.
    const QRect marks(150, 310, 500, 110);
    const QImage faded = grab().copy(marks);

    // Half way in time the ease-out has done more than half of the way.
    transition.setCurrentTime(60);
    const int y = bar->geometry().center().y();
    // Half of the way from 30 to 268 is 149, where a linear movement would be at 60 of 120 ms. An
    // ease-out has to be past it but not yet at the target.
    EXPECT_GT(y, 30 + (target.y() - 30) / 2);
    EXPECT_LT(y, target.y());
    transition.setCurrentTime(transition.duration());
    EXPECT_EQ(transition.state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(bar->geometry().center(), target);
    EXPECT_NE(grab().copy(marks), faded) << "the selection marks show once faded in";
}

} // namespace
} // namespace tervalin::app
