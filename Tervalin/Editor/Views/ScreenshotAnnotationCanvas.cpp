// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/ScreenshotAnnotationCanvas.h"

#include "Tervalin/Editor/AnnotationShapes.h"
#include "Tervalin/Editor/EditorOverlayShapes.h"
#include "Tervalin/Editor/Views/AnnotationPainter.h"
#include "Tervalin/Editor/Views/EditorQt.h"

#include <QPainter>
#include <QPainterPath>

namespace tervalin::app {

namespace {

// Draws in three layers, the image, then the annotations, then the editing marks, with render()
// moving the origin to the image area first so that the layers share one coordinate system. Marks
// arrive as shares of the image and are scaled to the area just before drawing, while their line
// widths and handle sizes come from the area's width or from the constants here. The methods that
// change the painter's state save and restore it themselves, so one mark's pen or brush does not
// leak into the next.
constexpr double cropShade = 0.5;
constexpr double gridOpacity = 0.4;
constexpr double selectionDarkOpacity = 0.6;
constexpr double handleOutlineOpacity = 0.7;
constexpr double squareHandleOutline = 1.0;
constexpr double circularHandleOutline = 1.2;

// Both the pattern and the offset are divided by the width, so dashes keep their length in canvas
// units: at width 2 a dash of 6 is passed as 3. The width must not be zero.
QPen dashedPen(const QColor& color, double width, double phase)
{
    QPen pen(color, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    // Qt counts dashes in pen widths.
    pen.setDashPattern({selectionDash[0] / width, selectionDash[1] / width});
    pen.setDashOffset(phase / width);
    return pen;
}

// Maps shares of the image to area units: (0.25, 0.5) in an area of 800 × 600 is (200, 300).
QPointF scaled(Point p, QSizeF area) { return {p.x * area.width(), p.y * area.height()}; }

QRectF scaled(const Rect& r, QSizeF area)
{
    return {r.minX() * area.width(), r.minY() * area.height(), r.width() * area.width(), r.height() * area.height()};
}

} // namespace

Size ScreenshotAnnotationCanvas::pixelSize() const
{
    if (imagePixels)
        return *imagePixels;
    return {static_cast<double>(image.width()), static_cast<double>(image.height())};
}

// `size` matters just when imageDrawRect is not set. A draw rectangle may start at negative
// coordinates or exceed the canvas, which is how a region of the image is rendered.
void ScreenshotAnnotationCanvas::render(QPainter& painter, QSizeF size) const
{
    const QRectF area = imageDrawRect.value_or(QRectF(QPointF(0, 0), size));
    painter.save();
    painter.translate(area.topLeft());
    drawImage(painter, area.size());
    drawAnnotations(painter, area.size());
    drawOverlays(painter, area.size());
    painter.restore();
}

// A null image draws nothing, and the annotations still follow. Smoothing is turned on because the
// image is stretched to the area.
void ScreenshotAnnotationCanvas::drawImage(QPainter& painter, QSizeF area) const
{
    if (image.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), area), image);
    painter.restore();
}

// Annotations are drawn in list order, so later ones lie on top. One whose reach is unknown is
// drawn even when a region is given, since it can't be ruled out.
void ScreenshotAnnotationCanvas::drawAnnotations(QPainter& painter, QSizeF area, std::optional<QRectF> region) const
{
    const AnnotationDrawing drawing{area, pixelatedImage, pixelSize()};
    for (const ScreenshotAnnotation& annotation : annotations) {
        if (region) {
            const auto reach = annotationReach(annotation, fromQSize(area));
            if (reach && !toQRect(*reach).intersects(*region))
                continue;
        }
        drawAnnotation(painter, annotation, drawing);
    }
}

// Handles of line ends and callout tips come after the selection and so stay above its outline.
void ScreenshotAnnotationCanvas::drawOverlays(QPainter& painter, QSizeF area) const
{
    if (overlays.cropRect)
        drawCropOverlay(painter, *overlays.cropRect, area);
    if (overlays.selection)
        drawSelection(painter, *overlays.selection, overlays.handles, overlays.sideHandles, area);
    if (overlays.lineEndpoints) {
        drawCircularHandle(painter, scaled(overlays.lineEndpoints->first, area), area);
        drawCircularHandle(painter, scaled(overlays.lineEndpoints->second, area), area);
    }
    if (overlays.calloutTip)
        drawCircularHandle(painter, scaled(*overlays.calloutTip, area), area);
}

void ScreenshotAnnotationCanvas::drawCropOverlay(QPainter& painter, const Rect& cropRect, QSizeF area)
{
    const double W = area.width();
    const QRectF crop = scaled(cropRect, area);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shade;
    // The bands go into one path and are filled in a single call; a band without width or height
    // is skipped.
    for (const Rect& band : cropShadeBands(fromQRect(crop), fromQSize(area))) {
        if (band.width() > 0 && band.height() > 0)
            shade.addRect(toQRect(band));
    }
    fillTranslucent(painter, {shade}, toQColor(withOpacity(editorColors::black, cropShade)));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, cropBorderWidth(W)));
    painter.drawRect(crop);
    QPainterPath grid;
    for (const Segment& line : cropThirdsGrid(fromQRect(crop))) {
        grid.moveTo(toQPoint(line.from));
        grid.lineTo(toQPoint(line.to));
    }
    // The brush is still off from the border, so the thirds are stroked and not filled.
    painter.setPen(QPen(toQColor(withOpacity(editorColors::white, gridOpacity)), cropGridWidth(W)));
    painter.drawPath(grid);
    painter.restore();
}

// Strokes the same outline twice, white dashes first and then translucent black ones shifted by a
// phase, so the outline shows on light and dark images. `sideHandles` has an effect just when
// `handles` is set.
void ScreenshotAnnotationCanvas::drawSelection(QPainter& painter, const Rect& selection, bool handles,
                                               bool sideHandles, QSizeF area)
{
    const double W = area.width();
    const Rect bounds = fromQRect(scaled(selection, area));
    const double lineWidth = selectionLineWidth(W);
    QPainterPath outline;
    outline.addRoundedRect(toQRect(selectionOutline(bounds)), selectionCornerRadius, selectionCornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(dashedPen(Qt::white, lineWidth, 0));
    painter.drawPath(outline);
    painter.setPen(dashedPen(toQColor(withOpacity(editorColors::black, selectionDarkOpacity)), lineWidth, selectionDarkDashPhase));
    painter.drawPath(outline);
    if (handles) {
        const double side = squareHandleSide(W);
        painter.setBrush(Qt::white);
        painter.setPen(QPen(toQColor(withOpacity(editorColors::black, handleOutlineOpacity)), squareHandleOutline));
        // Squares are centred on their points: with a side of 8, the handle for (100, 50) starts
        // at (96, 46).
        for (const Point& p : selectionHandlePoints(bounds, sideHandles))
            painter.drawRect(QRectF(p.x - side / 2, p.y - side / 2, side, side));
    }
    painter.restore();
}

// `centre` is already in area units; callers scale it first. The area is used for its width, which
// sets the radius.
void ScreenshotAnnotationCanvas::drawCircularHandle(QPainter& painter, QPointF centre, QSizeF area)
{
    const double radius = circularHandleRadius(area.width());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(toQColor(withOpacity(editorColors::black, handleOutlineOpacity)), circularHandleOutline));
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

} // namespace tervalin::app
