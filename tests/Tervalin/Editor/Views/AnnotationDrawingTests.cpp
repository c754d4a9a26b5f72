// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/EditorFixtures.h"

#include "Tervalin/Editor/EditorDocument.h"
#include "Tervalin/Editor/Pixellation.h"
#include "Tervalin/Editor/Views/EditorImageRender.h"
#include "Tervalin/Editor/Views/EditorQt.h"
#include "Tervalin/Editor/Views/EmojiImage.h"
#include "Tervalin/Editor/Views/ScreenshotAnnotationCanvas.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace tervalin::app {
namespace {

using testing::annotation;
using testing::coordinateImage;
using testing::solidImage;

// The canvas drawn over a white image of `width` × `height`.
QImage drawn(const ScreenshotAnnotationCanvas& canvas, int width, int height)
{
    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    QPainter painter(&out);
    canvas.render(painter, QSizeF(width, height));
    painter.end();
    return out;
}

ScreenshotAnnotationCanvas canvasWith(std::vector<ScreenshotAnnotation> annotations, int width, int height)
{
    ScreenshotAnnotationCanvas canvas;
    canvas.image = toQImage(solidImage(width, height, 0xffffffff));
    canvas.annotations = std::move(annotations);
    return canvas;
}

ScreenshotAnnotation coloured(ScreenshotAnnotation a, EditorColor color)
{
    a.color = color;
    return a;
}

bool isColour(QRgb pixel, int r, int g, int b, int tolerance = 8)
{
    return std::abs(qRed(pixel) - r) <= tolerance && std::abs(qGreen(pixel) - g) <= tolerance
        && std::abs(qBlue(pixel) - b) <= tolerance;
}

bool isWhite(QRgb pixel) { return isColour(pixel, 255, 255, 255, 30); }
bool isBlack(QRgb pixel) { return isColour(pixel, 0, 0, 0, 40); }

TEST(AnnotationDrawing, LinesAreDrawnAtTheirFloorWidth)
{
    // At W = 200 the stroke is its 2-unit floor: rows 49 and 50 of a line at
    // y = 50, nothing beyond.
    const auto out = drawn(canvasWith({coloured(annotation(EditorTool::line, {0.1, 0.5}, {0.9, 0.5}),
                                                editorColors::black)},
                                      200, 100),
                           200, 100);
    EXPECT_TRUE(isBlack(out.pixel(100, 49)));
    EXPECT_TRUE(isBlack(out.pixel(100, 50)));
    EXPECT_TRUE(isWhite(out.pixel(100, 48)));
    EXPECT_TRUE(isWhite(out.pixel(100, 51)));
    // Round caps reach one unit past the ends.
    EXPECT_TRUE(isBlack(out.pixel(20, 50)));
    EXPECT_TRUE(isWhite(out.pixel(17, 50)));
}

TEST(AnnotationDrawing, StrokeScaleWidensTheLine)
{
    auto thick = coloured(annotation(EditorTool::line, {0.1, 0.5}, {0.9, 0.5}), editorColors::black);
    thick.strokeScale = 3; // 6 units
    const auto out = drawn(canvasWith({thick}, 200, 100), 200, 100);
    EXPECT_TRUE(isBlack(out.pixel(100, 47)));
    EXPECT_TRUE(isBlack(out.pixel(100, 52)));
    EXPECT_TRUE(isWhite(out.pixel(100, 45)));
    EXPECT_TRUE(isWhite(out.pixel(100, 54)));
}

TEST(AnnotationDrawing, HighlightIsThirtyPercentOfItsColour)
{
    const auto out = drawn(canvasWith({coloured(annotation(EditorTool::highlight, {0.25, 0.25}, {0.75, 0.75}),
                                                editorColors::black)},
                                      100, 100),
                           100, 100);
    EXPECT_TRUE(isColour(out.pixel(50, 50), 178, 178, 178, 3));
    EXPECT_TRUE(isWhite(out.pixel(10, 10)));
}

TEST(AnnotationDrawing, BlurShowsThePixellatedCopyAlignedOnTheCentre)
{
    const EditorImage image = coordinateImage(100, 60);
    const auto pixellated = pixellatedImage(image, 0.006);
    ASSERT_TRUE(pixellated);
    ScreenshotAnnotationCanvas canvas;
    canvas.image = toQImage(image);
    canvas.annotations = {annotation(EditorTool::blur, {0.2, 0.2}, {0.8, 0.8})};
    canvas.pixelatedImage = toQImage(*pixellated);
    const auto out = drawn(canvas, 100, 60);
    // Inside the region the blocks of the copy, whose edges lie on the
    // image's centre lines; outside it the picture itself.
    EXPECT_EQ(out.pixel(50, 30), out.pixel(57, 37));
    EXPECT_EQ(qRed(out.pixel(50, 30)), 54);
    EXPECT_EQ(qRed(out.pixel(49, 30)), 46);
    EXPECT_EQ(qRed(out.pixel(5, 5)), 5);
    EXPECT_EQ(qGreen(out.pixel(5, 5)), 5);
}

TEST(AnnotationDrawing, BlurWithoutItsCopyShowsTheDarkPlaceholder)
{
    const auto out = drawn(canvasWith({annotation(EditorTool::blur, {0.2, 0.2}, {0.8, 0.8})}, 100, 100), 100, 100);
    // 55 % black over white.
    EXPECT_TRUE(isColour(out.pixel(50, 50), 115, 115, 115, 3));
}

TEST(AnnotationDrawing, UnfilledCalloutIsOneVeilWhereverItsTailLies)
{
    // The tail drawn back into the bubble: where they overlap the 78 %
    // black lies once, as everywhere else in the bubble.
    auto callout = coloured(annotation(EditorTool::callout, {0.2, 0.2}, {0.8, 0.8}), editorColors::black);
    callout.tailTip = Point{0.45, 0.45};
    const auto out = drawn(canvasWith({callout}, 200, 200), 200, 200);
    EXPECT_TRUE(isColour(out.pixel(100, 60), 56, 56, 56, 3));
    EXPECT_TRUE(isColour(out.pixel(60, 90), 56, 56, 56, 3)); // inside the tail
    EXPECT_TRUE(isColour(out.pixel(150, 150), 56, 56, 56, 3));
}

TEST(AnnotationDrawing, CalloutTextIsCutAtTheBubble)
{
    // Text far wider than a white bubble: dark text inside it, none beyond
    // its sides, and the tail below untouched by it.
    auto callout = coloured(annotation(EditorTool::callout, {0.4, 0.4}, {0.6, 0.6}), editorColors::white);
    callout.filled = true;
    callout.fontHeight = 0.05;
    callout.text = "WWWWWWWWWWWWWWWWWWWW";
    ScreenshotAnnotationCanvas canvas = canvasWith({callout}, 400, 400);
    canvas.image = toQImage(solidImage(400, 400, 0xff808080));
    const auto out = drawn(canvas, 400, 400);
    int darkInside = 0;
    int darkOutside = 0;
    // The bubble spans x = 160 to 240.
    for (int x = 140; x < 260; ++x) {
        const int dark = qRed(out.pixel(x, 200)) < 60 ? 1 : 0;
        if (x >= 160 && x < 240)
            darkInside += dark;
        else
            darkOutside += dark;
    }
    EXPECT_GT(darkInside, 5);
    EXPECT_EQ(darkOutside, 0);
}

TEST(AnnotationDrawing, EmptyTextBoxShowsOnlyItsDashedOutline)
{
    auto box = coloured(annotation(EditorTool::text, {0.1, 0.1}, {0.9, 0.9}), editorColors::black);
    const auto out = drawn(canvasWith({box}, 200, 200), 200, 200);
    // Along the top edge 6 on, 4 off.
    int dark = 0;
    for (int x = 21; x < 179; ++x)
        dark += qRed(out.pixel(x, 20)) < 200 ? 1 : 0;
    EXPECT_NEAR(dark / 158.0, 0.6, 0.08);
    EXPECT_TRUE(isWhite(out.pixel(100, 100)));
    box.hasBorder = true;
    const auto bordered = drawn(canvasWith({box}, 200, 200), 200, 200);
    for (int x = 40; x < 160; x += 7)
        EXPECT_LT(qRed(bordered.pixel(x, 20)), 200) << x;
}

TEST(AnnotationDrawing, StepBadgeIsAFilledCircleWithAWhiteLabel)
{
    auto step = coloured(annotation(EditorTool::step, {0.5, 0.5}, {0.5, 0.5}), editorColors::black);
    step.number = 8;
    const auto out = drawn(canvasWith({step}, 400, 400), 400, 400);
    // Radius 10 (the floor at W = 400).
    EXPECT_TRUE(isBlack(out.pixel(200 - 8, 200)) || isBlack(out.pixel(200 + 8, 200)));
    EXPECT_TRUE(isWhite(out.pixel(200 - 12, 200)));
    int light = 0;
    for (int y = 195; y < 205; ++y)
        for (int x = 195; x < 205; ++x)
            light += qRed(out.pixel(x, y)) > 128 ? 1 : 0;
    EXPECT_GT(light, 5);
}

TEST(AnnotationDrawing, ASinglePointPencilDrawsNothing)
{
    ScreenshotAnnotation stroke = annotation(EditorTool::pencil, {0.5, 0.5}, {0.5, 0.5});
    stroke.points = {{0.5, 0.5}};
    const auto out = drawn(canvasWith({coloured(stroke, editorColors::black)}, 100, 100), 100, 100);
    EXPECT_TRUE(isWhite(out.pixel(50, 50)));
    stroke.points = {{0.1, 0.5}, {0.9, 0.5}};
    EXPECT_TRUE(isBlack(drawn(canvasWith({coloured(stroke, editorColors::black)}, 100, 100), 100, 100).pixel(50, 50)));
}

TEST(AnnotationDrawing, LeavingOutAnnotationsOutsideARegionChangesNothingInIt)
{
    // The region (100, 100)-(200, 200) of a 300 × 300 area, and marks that
    // reach into it from outside their bounds: an arrow head, a callout's
    // tail, a step badge, thick strokes.
    auto arrow = annotation(EditorTool::arrow, {0.1, 0.1}, {0.3, 0.32});
    arrow.strokeScale = 3;
    auto callout = annotation(EditorTool::callout, {0.7, 0.7}, {0.9, 0.9});
    callout.tailTip = Point{0.5, 0.5};
    auto step = annotation(EditorTool::step, {0.31, 0.5}, {0.31, 0.5});
    auto stroke = annotation(EditorTool::pencil, {}, {});
    stroke.points = {{0.5, 0.69}, {0.6, 0.69}};
    stroke.strokeScale = 5;
    auto ruler = annotation(EditorTool::ruler, {0.0, 0.9}, {0.4, 0.9});
    auto far = annotation(EditorTool::rectangle, {0.8, 0.05}, {0.95, 0.2});
    ScreenshotAnnotationCanvas canvas = canvasWith({arrow, callout, step, stroke, ruler, far}, 300, 300);
    const QRectF region(100, 100, 100, 100);
    QImage whole(300, 300, QImage::Format_ARGB32_Premultiplied);
    QImage part(300, 300, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::white);
    part.fill(Qt::white);
    {
        QPainter painter(&whole);
        canvas.drawAnnotations(painter, QSizeF(300, 300));
    }
    {
        QPainter painter(&part);
        canvas.drawAnnotations(painter, QSizeF(300, 300), region);
    }
    int marked = 0;
    for (int y = 100; y < 200; ++y) {
        for (int x = 100; x < 200; ++x) {
            ASSERT_EQ(whole.pixel(x, y), part.pixel(x, y)) << x << ", " << y;
            marked += whole.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        }
    }
    EXPECT_GT(marked, 100);
    // The rectangle far away was left out.
    EXPECT_NE(whole.pixel(240, 15), part.pixel(240, 15));
}

// The marks at W = 400: selection lines 1 unit wide.
class EditingMarks : public ::testing::Test {
protected:
    QImage marks(const CanvasOverlays& overlays, int width = 400, int height = 200)
    {
        ScreenshotAnnotationCanvas canvas = canvasWith({}, width, height);
        canvas.image = toQImage(solidImage(width, height, 0xff808080));
        canvas.overlays = overlays;
        return drawn(canvas, width, height);
    }
};

TEST_F(EditingMarks, SelectionOutlineRunsFourWhiteThenSixDark)
{
    // Selected bounds from (100.5, 50.5) so that the outline, 4 outside, runs
    // along row 46 exactly.
    CanvasOverlays overlays;
    overlays.selection = Rect{100.5 / 400, 50.5 / 200, 200.0 / 400, 100.0 / 200};
    const QImage out = marks(overlays);
    std::string runs;
    for (int x = 110; x < 280; ++x) {
        const QRgb p = out.pixel(x, 46);
        runs += qRed(p) > 200 ? 'W' : qRed(p) < 140 ? 'D' : '?';
    }
    // Every period of 10: a run of 4 white and one of 6 dark (60 % black, over
    // the white dash's end or the grey behind its gap).
    const auto firstWhite = runs.find("DW");
    ASSERT_NE(firstWhite, std::string::npos) << runs;
    const std::string period = runs.substr(firstWhite + 1, 10);
    EXPECT_EQ(period, "WWWWDDDDDD") << runs;
    EXPECT_EQ(runs.substr(firstWhite + 11, 10), period) << runs;
}

TEST_F(EditingMarks, HandlesSitOnTheSelectedBounds)
{
    CanvasOverlays overlays;
    overlays.selection = Rect{0.25, 0.25, 0.5, 0.5}; // (100, 50) to (300, 150)
    overlays.handles = true;
    const QImage withCorners = marks(overlays);
    // A square of side 6 (the floor) on each corner, white inside.
    EXPECT_TRUE(isWhite(withCorners.pixel(100, 50)));
    EXPECT_TRUE(isWhite(withCorners.pixel(299, 149)));
    EXPECT_FALSE(isWhite(withCorners.pixel(200, 50)));
    EXPECT_TRUE(isColour(withCorners.pixel(100, 58), 128, 128, 128, 2));
    overlays.sideHandles = true;
    EXPECT_TRUE(isWhite(marks(overlays).pixel(200, 50)));
    // Side handles without corner handles draw no handles at all.
    overlays.handles = false;
    const QImage none = marks(overlays);
    EXPECT_FALSE(isWhite(none.pixel(200, 50)));
    EXPECT_FALSE(isWhite(none.pixel(100, 50)));
}

TEST_F(EditingMarks, CircularHandlesOnLineEnds)
{
    CanvasOverlays overlays;
    overlays.lineEndpoints = std::pair(Point{0.25, 0.5}, Point{0.75, 0.5});
    const QImage out = marks(overlays, 800, 400);
    // Radius 4.4 at W = 800: white at the centre, grey 6 away.
    EXPECT_TRUE(isWhite(out.pixel(200, 200)));
    EXPECT_TRUE(isWhite(out.pixel(600, 200)));
    EXPECT_TRUE(isColour(out.pixel(206, 200), 128, 128, 128, 2));
}

TEST_F(EditingMarks, CropShadesOutsideAndDrawsTheGrid)
{
    CanvasOverlays overlays;
    overlays.cropRect = Rect{0.25, 0.25, 0.5, 0.5};
    const QImage out = marks(overlays);
    EXPECT_TRUE(isColour(out.pixel(20, 20), 64, 64, 64, 2));   // shaded
    EXPECT_TRUE(isColour(out.pixel(150, 70), 128, 128, 128, 2)); // inside, off the grid
    EXPECT_GT(qRed(out.pixel(166, 70)), 150);                     // a third of the way across
    // A crop of the whole image shades nothing but keeps its border.
    overlays.cropRect = Rect{0, 0, 1, 1};
    const QImage whole = marks(overlays);
    EXPECT_TRUE(isColour(whole.pixel(20, 20), 128, 128, 128, 2));
    EXPECT_GT(qRed(whole.pixel(0, 100)), 150);
}

TEST(ImageWithAnnotations, IsTheImageItselfWithoutAnnotations)
{
    EditorDocument document(solidImage(40, 20));
    EXPECT_EQ(imageWithAnnotations(document.state()), document.state().image);
}

TEST(ImageWithAnnotations, DrawsTheAnnotationsAndBlursEvenBeforeTheCopyIsMade)
{
    EditorDocument document(coordinateImage(100, 60));
    document.update([](EditorState& state) {
        state.annotations.push_back(annotation(EditorTool::blur, {0, 0}, {1, 1}));
        state.annotations.push_back(
            coloured(annotation(EditorTool::line, {0.1, 0.9}, {0.9, 0.9}), editorColors::black));
        state.selectedID = state.annotations.back().id;
    });
    const EditorImage out = imageWithAnnotations(document.state());
    ASSERT_TRUE(out.hasBitmap());
    EXPECT_EQ(out.size, (Size{100, 60}));
    // Pixellated, not a dark placeholder, and no selection marks.
    EXPECT_EQ((out.bitmap->pixel(50, 30) >> 16) & 0xff, 54u);
    EXPECT_LT((out.bitmap->pixel(50, 54) >> 16) & 0xff, 16u);
}

TEST(EmojiImage, HasAMarginAroundAColourGlyph)
{
    const auto picture = emojiImage("\xF0\x9F\x94\xA5", 220); // fire
    ASSERT_TRUE(picture);
    // 0.14 × 220 = 30.8 on every side.
    EXPECT_GT(picture->size.width, 2 * 30.8);
    EXPECT_GT(picture->size.height, 2 * 30.8);
    const auto& pixels = *picture->bitmap;
    bool coloured = false;
    for (int y = 0; y < pixels.height && !coloured; y += 2) {
        for (int x = 0; x < pixels.width && !coloured; x += 2) {
            const std::uint32_t p = pixels.pixel(x, y);
            const int r = (p >> 16) & 0xff;
            const int g = (p >> 8) & 0xff;
            const int b = p & 0xff;
            coloured = (p >> 24) > 200 && std::abs(r - g) > 60 && std::abs(r - b) > 60;
        }
    }
    EXPECT_TRUE(coloured) << "the colour emoji font draws the glyph";
    // The margin stays clear.
    for (int x = 0; x < pixels.width; x += 4)
        EXPECT_EQ(pixels.pixel(x, 2) >> 24, 0u);
    EXPECT_FALSE(emojiImage("", 220));
}

} // namespace
} // namespace tervalin::app
