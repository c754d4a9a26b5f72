// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/AnnotationPainter.h"

#include "Tervalin/Editor/AnnotationShapes.h"
#include "Tervalin/Editor/Views/EditorQt.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cmath>

namespace tervalin::app {

namespace {

// Draws one annotation with a QPainter, in the units of the area that holds the base image.
// drawAnnotation converts the normalised corners to that area, then branches on the tool: simple
// marks are drawn on the spot, while text boxes, callouts, steps, blurs and rulers have helpers.
// Font sizes, corner radii, ticks and similar measures come from separate shape functions. Helpers
// may leave pen, brush and font changed, because drawAnnotation saves the painter first and
// restores it last.
constexpr double highlightOpacity = 0.3;
constexpr double emptyTextOpacity = 0.7;
constexpr double calloutShade = 0.78;
constexpr double blurPlaceholderShade = 0.55;
constexpr double rulerPillShade = 0.72;
// Wide enough for any text to lay out on one line.
constexpr double unwrapped = 1e6;

// Round caps and joins let segments drawn one by one, such as an arrow's shaft and wings, meet
// without notches.
QPen strokePen(const QColor& color, double width)
{
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    return pen;
}

// Paths are filled and stroked with the painter's own pen and brush, which
// the raster engine draws much faster than QPainter::strokePath's outlines.
void fill(QPainter& painter, const QPainterPath& path, const QColor& color)
{
    if (color.alpha() < 255) {
        fillTranslucent(painter, {path}, color);
        return;
    }
    // Without this, a pen left by an earlier step would outline the shape and widen it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(path);
}

void fillRect(QPainter& painter, const QRectF& rect, const QColor& color)
{
    QPainterPath path;
    path.addRect(rect);
    fill(painter, path, color);
}

void stroke(QPainter& painter, const QPainterPath& path, const QPen& pen)
{
    painter.setPen(pen);
    // drawPath fills even an open path when a brush is set, so a leftover brush would turn a
    // pencil stroke into a filled area.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

// Multiplies the colour's own opacity instead of replacing it: a half-transparent colour used as a
// highlight ends at 0.5 × 0.3 = 0.15.
QColor scaledOpacity(const EditorColor& color, double opacity)
{
    return toQColor(withOpacity(color, color.opacity * opacity));
}

QColor shade(double opacity) { return toQColor(withOpacity(editorColors::black, opacity)); }

QPainterPath pathOf(const std::vector<PathElement>& elements)
{
    QPainterPath path;
    for (const PathElement& element : elements) {
        switch (element.kind) {
        case PathElement::Kind::move:
            path.moveTo(toQPoint(element.to));
            break;
        case PathElement::Kind::line:
            path.lineTo(toQPoint(element.to));
            break;
        case PathElement::Kind::quadratic:
            path.quadTo(toQPoint(element.control), toQPoint(element.to));
            break;
        }
    }
    return path;
}

// Characters as the user sees them: a flag or a family emoji counts once.
int perceivedLength(const QString& text)
{
    // The finder starts at position 0 and returns -1 after the last boundary. "12" gives 1, 2,
    // then -1, so it counts two; an empty text counts zero.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

void drawTextBox(QPainter& painter, const ScreenshotAnnotation& a, const QRectF& box, double lineWidth,
                 const QSizeF& area)
{
    const QColor color = toQColor(a.color);
    // The border wins over the dashes: an empty box that has a border shows just the border.
    if (a.hasBorder) {
        painter.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        const double radius = textBorderCornerRadius(lineWidth);
        painter.drawRoundedRect(box, radius, radius);
    } else if (a.text.empty()) {
        // An empty text box is marked by a dashed outline until it has text.
        const double width = emptyTextBoxOutlineWidth(area.width());
        QPen dashed(scaledOpacity(a.color, emptyTextOpacity), width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        // Qt measures dashes in pen widths, so dividing keeps them 6 units long with gaps of 4 at
        // any width. At width 2 the pattern is 3 and 2, which again makes 6 and 4.
        dashed.setDashPattern({6 / width, 4 / width});
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
    }
    if (a.text.empty())
        return;
    const QRectF inner = toQRect(textBoxInnerRect(fromQRect(box), a.hasBorder, lineWidth));
    // The outline is already drawn; a box with no more than one unit inside gets no text.
    if (inner.width() <= 1 || inner.height() <= 1)
        return;
    const QString text = QString::fromStdString(a.text);
    painter.setFont(editorFont(annotationFontSize(area.height(), a.fontHeight), QFont::DemiBold, painter.device()));
    // The text wraps at the inner width, and the huge height keeps the measurement from being
    // limited vertically. Font and metrics both take the painter's device, so that measuring and
    // drawing agree on its resolution.
    const QRectF measured = QFontMetricsF(painter.font(), painter.device())
                                .boundingRect(QRectF(0, 0, inner.width(), unwrapped), Qt::TextWordWrap, text);
    // A word too long to wrap can measure wider than the box, hence the cap. The block is then
    // centred as a whole: text 80 wide around a centre at 100 runs from 60 to 140, with its lines
    // starting at the left edge.
    const double width = std::min(inner.width(), measured.width());
    painter.save();
    // Intersecting keeps a clip that the caller has set.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setPen(color);
    painter.drawText(QRectF(box.center().x() - width / 2, box.center().y() - measured.height() / 2, width,
                            measured.height()),
                     Qt::TextWordWrap, text);
    painter.restore();
}

void drawCallout(QPainter& painter, const ScreenshotAnnotation& a, const QRectF& box, double lineWidth,
                 const QSizeF& area)
{
    // Without a tailTip the empty optional is passed on; the shape's three tail points are drawn
    // either way.
    std::optional<Point> tip;
    if (a.tailTip)
        tip = toDrawing(*a.tailTip, fromQSize(area));
    const CalloutShape shape = calloutShape(fromQRect(box), tip, area.height());
    QPainterPath bubble;
    bubble.addRoundedRect(box, shape.cornerRadius, shape.cornerRadius);
    QPainterPath tail;
    tail.addPolygon(QPolygonF({toQPoint(shape.tail[0]), toQPoint(shape.tail[1]), toQPoint(shape.tail[2])}));
    tail.closeSubpath();

    const QColor paint = a.filled ? toQColor(a.color) : shade(calloutShade);
    // Tail and bubble filled as one shape: where they meet, the translucent
    // fill is not laid on twice.
    if (paint.alpha() < 255) {
        fillTranslucent(painter, {tail, bubble}, paint);
    } else {
        fill(painter, tail, paint);
        fill(painter, bubble, paint);
    }
    stroke(painter, tail, strokePen(toQColor(a.color), lineWidth));
    stroke(painter, bubble, strokePen(toQColor(a.color), lineWidth));

    if (a.text.empty())
        return;
    const QString text = QString::fromStdString(a.text);
    painter.setFont(editorFont(annotationFontSize(area.height(), a.fontHeight), QFont::DemiBold, painter.device()));
    // With no flags the text is not wrapped: it breaks only at its own newlines, unlike in a text
    // box, and whatever is larger than the bubble is cut off by the clip below.
    const QRectF measured = QFontMetricsF(painter.font(), painter.device()).boundingRect(QRectF(), 0, text);
    const QRectF placed(box.center().x() - measured.width() / 2, box.center().y() - measured.height() / 2,
                        measured.width(), measured.height());
    painter.save();
    // Away from its rounded corners the bubble is its rectangle: text that
    // keeps clear of them is clipped by the rectangle, much quicker than by
    // the outline.
    const double r = shape.cornerRadius;
    // In a 200 × 100 box with radius 10, centred text of 150 × 40 starts at (25, 30) and misses
    // the corner squares. Text of 190 × 90 starts at (5, 5), meets them and needs the outline as
    // its clip.
    const bool nearCorner = std::ranges::any_of(
        std::array{QRectF(box.left(), box.top(), r, r), QRectF(box.right() - r, box.top(), r, r),
                   QRectF(box.left(), box.bottom() - r, r, r), QRectF(box.right() - r, box.bottom() - r, r, r)},
        [&](const QRectF& corner) { return corner.intersects(placed); });
    if (nearCorner)
        painter.setClipPath(bubble, Qt::IntersectClip);
    else
        painter.setClipRect(box, Qt::IntersectClip);
    // An unfilled bubble has the dark shade behind its text, so white is right there whatever the
    // annotation's colour; only a light fill calls for black.
    painter.setPen(a.filled && isLight(a.color) ? Qt::black : Qt::white);
    painter.drawText(placed, 0, text);
    painter.restore();
}

// Only one point places a step: the annotation's start is the badge's centre and its end plays no
// part. The badge's size follows the width of the area, not a dragged box.
void drawStep(QPainter& painter, const ScreenshotAnnotation& a, QPointF centre, double W)
{
    const double radius = stepBadgeRadius(W);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(a.color));
    painter.drawEllipse(centre, radius, radius);
    const QString label = QString::fromStdString(stepLabel(a));
    // The size depends on the badge's radius and on the number of perceived characters, so the
    // font must be chosen after the label is known.
    painter.setFont(editorFont(stepLabelFontSize(radius, perceivedLength(label)), QFont::Bold, painter.device()));
    painter.setPen(Qt::white);
    // A huge rectangle around the centre lets AlignCenter place the label exactly, even if it is
    // wider than the badge.
    painter.drawText(QRectF(centre.x() - unwrapped / 2, centre.y() - unwrapped / 2, unwrapped, unwrapped),
                     Qt::AlignCenter, label);
}

void drawBlur(QPainter& painter, const QRectF& region, const AnnotationDrawing& drawing)
{
    // Without a pixellated copy the region is shaded, so the mark still hides part of the picture
    // and stays visible.
    if (drawing.pixelated.isNull()) {
        fillRect(painter, region, shade(blurPlaceholderShade));
        return;
    }
    // The copy lies over the whole image area, so its blocks line up with the
    // picture; only the part under the region is drawn.
    const double sx = drawing.pixelated.width() / drawing.area.width();
    const double sy = drawing.pixelated.height() / drawing.area.height();
    painter.save();
    painter.setClipRect(region, Qt::IntersectClip);
    // The region is cut to the area and rounded outwards to whole units, for example 10.4 to 20.6
    // becomes 10 to 21. The source rectangle is computed from this rounded target, so the blocks
    // do not shift, and the clip trims the excess. With a copy of 800 pixels over an area 400
    // wide, a target at x 50, 100 wide, reads from x 100, 200 wide.
    const QRectF target = region.intersected(QRectF(QPointF(0, 0), drawing.area)).toAlignedRect();
    painter.drawImage(target, drawing.pixelated,
                      QRectF(target.x() * sx, target.y() * sy, target.width() * sx, target.height() * sy));
    painter.restore();
}

void drawRuler(QPainter& painter, const ScreenshotAnnotation& a, QPointF s, QPointF e, const AnnotationDrawing& drawing)
{
    const QPen pen = strokePen(toQColor(a.color), annotationStrokeWidth(drawing.area.width(), a.strokeScale));
    painter.setPen(pen);
    painter.drawLine(s, e);
    for (const Segment& tick : rulerTicks(fromQPoint(s), fromQPoint(e), drawing.area.width()))
        painter.drawLine(toQPoint(tick.from), toQPoint(tick.to));

    // The annotation's own text replaces the measured label. Otherwise the label is made from the
    // annotation and the base image's pixel size, so it does not depend on how large the image is
    // drawn.
    const QString label = QString::fromStdString(a.text.empty() ? rulerLabel(a, drawing.imagePixels) : a.text);
    const double fontSize = rulerFontSize(drawing.area.width());
    painter.setFont(editorFont(fontSize, QFont::DemiBold, painter.device()));
    const QRectF measured = QFontMetricsF(painter.font(), painter.device())
                                .boundingRect(QRectF(QPointF(0, 0), drawing.area), Qt::TextWordWrap, label);
    // Pill and label share the line's midpoint. The pill is drawn after the line and before the
    // label, so the line does not run through the text.
    const QPointF middle = (s + e) / 2;
    const QRectF pill = toQRect(rulerPill(fromQPoint(middle), {measured.width(), measured.height()}, fontSize));
    QPainterPath pillPath;
    // A radius of half the height makes the pill's ends half circles.
    pillPath.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    fill(painter, pillPath, shade(rulerPillShade));
    painter.setPen(Qt::white);
    painter.drawText(QRectF(middle.x() - measured.width() / 2, middle.y() - measured.height() / 2, measured.width(),
                            measured.height()),
                     Qt::AlignCenter | Qt::TextWordWrap, label);
}

} // namespace

void drawAnnotation(QPainter& painter, const ScreenshotAnnotation& a, const AnnotationDrawing& drawing)
{
    const double W = drawing.area.width();
    const QPointF s = toQPoint(toDrawing(a.start, fromQSize(drawing.area)));
    const QPointF e = toQPoint(toDrawing(a.end, fromQSize(drawing.area)));
    // A drag may run in any direction: corners (200, 150) and (50, 50) give a box at (50, 50) of
    // 150 × 100. s and e keep their order, which arrows and rulers need for their direction.
    const QRectF box = QRectF(s, e).normalized();
    const double lineWidth = annotationStrokeWidth(W, a.strokeScale);
    const QColor color = toQColor(a.color);

    // Paired with the restore after the switch, so a case must leave by break and not by return.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    switch (a.tool) {
    case EditorTool::select:
    case EditorTool::eyedropper:
    case EditorTool::crop:
        break;
    case EditorTool::arrow:
        painter.setPen(strokePen(color, lineWidth));
        painter.drawLine(s, e);
        for (const Segment& wing : arrowHead(fromQPoint(s), fromQPoint(e), lineWidth))
            painter.drawLine(toQPoint(wing.from), toQPoint(wing.to));
        break;
    case EditorTool::line:
        painter.setPen(strokePen(color, lineWidth));
        painter.drawLine(s, e);
        break;
    case EditorTool::rectangle:
    case EditorTool::oval: {
        QPainterPath shape;
        // The corner radius equals the line width, so thicker rectangles are rounder.
        if (a.tool == EditorTool::rectangle)
            shape.addRoundedRect(box, lineWidth, lineWidth);
        else
            shape.addEllipse(box);
        // A filled shape gets no outline, so its edge lies on the box; a stroked one reaches half
        // a line width beyond it.
        if (a.filled)
            fill(painter, shape, color);
        else
            stroke(painter, shape, strokePen(color, lineWidth));
        break;
    }
    case EditorTool::highlight:
        fillRect(painter, box, scaledOpacity(a.color, highlightOpacity));
        break;
    case EditorTool::text:
        drawTextBox(painter, a, box, lineWidth, drawing.area);
        break;
    case EditorTool::callout:
        drawCallout(painter, a, box, lineWidth, drawing.area);
        break;
    case EditorTool::step:
        drawStep(painter, a, s, W);
        break;
    case EditorTool::pencil: {
        // One point makes no line. This break leaves the switch, so the painter is still restored.
        if (a.points.size() < 2)
            break;
        // Smoothing works on the converted points, in the same units as the pen, and leaves the
        // stored path untouched.
        std::vector<Point> points;
        points.reserve(a.points.size());
        for (const Point& p : a.points)
            points.push_back(toDrawing(p, fromQSize(drawing.area)));
        stroke(painter, pathOf(smoothedPath(points)), strokePen(color, lineWidth));
        break;
    }
    case EditorTool::blur:
        drawBlur(painter, box, drawing);
        break;
    case EditorTool::image:
        // The picture is stretched to the box, whatever its own proportions; without a bitmap
        // nothing is drawn.
        if (a.image && a.image->hasBitmap())
            painter.drawImage(box, toQImage(*a.image));
        break;
    case EditorTool::ruler:
        drawRuler(painter, a, s, e, drawing);
        break;
    }
    painter.restore();
}

} // namespace tervalin::app
