// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/BackdropPainter.h"

#include "Tervalin/Editor/BackdropStyles.h"
#include "Tervalin/Editor/Views/EditorQt.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tervalin::app {

namespace {

// Paints what lies behind a picture. paintBackdrop fills a rectangle with a style's gradient or
// pattern, and paintBackdropShadow draws a soft black shadow with a white rounded plate on top.
// Colours, glows, dots and grid lines come from the style functions. The shadow is a separate
// alpha mask that is drawn small, blurred by boxBlur and scaled up in device pixels.
constexpr double shadowBlur = 0.05;
constexpr double shadowDrop = 0.02;
constexpr double shadowOpacity = 0.36;

// Three colours land at 0, 0.5 and 1. A single colour goes to 0, which avoids dividing by zero.
QGradientStops evenStops(const std::vector<EditorColor>& colors)
{
    QGradientStops stops;
    for (std::size_t i = 0; i < colors.size(); ++i)
        stops.append({colors.size() > 1 ? static_cast<double>(i) / static_cast<double>(colors.size() - 1) : 0.0,
                      toQColor(colors[i])});
    return stops;
}

void fillGlow(QPainter& painter, const BackdropGlow& glow, bool halfway)
{
    QRadialGradient gradient(toQPoint(glow.centre), glow.radius);
    gradient.setColorAt(0, toQColor(withOpacity(glow.color, glow.opacity)));
    if (halfway)
        gradient.setColorAt(0.5, toQColor(withOpacity(glow.color, glow.opacity * 0.5)));
    // The end stop keeps the glow's own colour at zero opacity, and the ellipse has the same
    // radius, so no rim shows.
    gradient.setColorAt(1, toQColor(withOpacity(glow.color, 0)));
    painter.setBrush(gradient);
    painter.drawEllipse(toQPoint(glow.centre), glow.radius, glow.radius);
}

void paintPattern(QPainter& painter, BackdropPattern pattern, double width, double height)
{
    // A vertical base ends at x 0; otherwise the gradient runs to the opposite corner.
    if (const auto base = patternBase(pattern)) {
        QLinearGradient gradient(0, 0, base->vertical ? 0 : width, height);
        gradient.setColorAt(0, toQColor(base->from));
        gradient.setColorAt(1, toQColor(base->to));
        painter.fillRect(QRectF(0, 0, width, height), gradient);
    }
    painter.setPen(Qt::NoPen);
    switch (pattern) {
    case BackdropPattern::northernLights:
        painter.setCompositionMode(QPainter::CompositionMode_Screen);
        for (const BackdropGlow& glow : northernLightsGlows(width, height))
            fillGlow(painter, glow, true);
        break;
    case BackdropPattern::mesh:
        // Filled before the mode changes: under Screen the base would lighten what lies below
        // instead of covering it. The caller's restore brings the old mode back.
        painter.fillRect(QRectF(0, 0, width, height), toQColor(meshBase));
        painter.setCompositionMode(QPainter::CompositionMode_Screen);
        for (const BackdropGlow& glow : meshGlows(width, height))
            fillGlow(painter, glow, false);
        break;
    case BackdropPattern::dots: {
        const BackdropDots dots = backdropDots(width, height);
        painter.setBrush(QColor(255, 255, 255, 51));
        for (const Point& centre : dots.centres)
            painter.drawEllipse(toQPoint(centre), dots.radius, dots.radius);
        break;
    }
    case BackdropPattern::grid: {
        const BackdropGrid grid = backdropGrid(width, height);
        // All lines form one path that is stroked once, so the translucent white is not doubled
        // where they cross.
        QPainterPath path;
        for (const double x : grid.xs) {
            path.moveTo(x, 0);
            path.lineTo(x, height);
        }
        for (const double y : grid.ys) {
            path.moveTo(0, y);
            path.lineTo(width, y);
        }
        painter.strokePath(path, QPen(QColor(255, 255, 255, 41), grid.lineWidth));
        break;
    }
    }
}

// One horizontal and one vertical running-sum box blur of the alpha
// channel; three in a row come close to a Gaussian.
void boxBlur(std::vector<float>& alpha, int width, int height, int radius)
{
    if (radius <= 0)
        return;
    std::vector<float> line(static_cast<std::size_t>(std::max(width, height)));
    const float window = static_cast<float>(2 * radius + 1);
    const auto pass = [&](int count, int length, auto at) {
        for (int i = 0; i < count; ++i) {
            float sum = 0;
            // Positions outside the line count as zero while the divisor stays the full window, so
            // values fade towards the borders.
            for (int k = -radius; k <= radius; ++k)
                sum += (k >= 0 && k < length) ? at(i, k) : 0;
            for (int k = 0; k < length; ++k) {
                // Results wait in a separate line, because the original values are still needed
                // when they leave the window.
                line[static_cast<std::size_t>(k)] = sum / window;
                const int out = k - radius;
                const int in = k + radius + 1;
                // Moves the window one step without summing again. For 0, 3, 0 and radius 1 the
                // sum stays 3 at each position, so each result is 3 / 3 = 1.
                sum += (in < length ? at(i, in) : 0) - (out >= 0 ? at(i, out) : 0);
            }
            for (int k = 0; k < length; ++k)
                at(i, k) = line[static_cast<std::size_t>(k)];
        }
    };
    pass(height, width, [&](int y, int x) -> float& { return alpha[static_cast<std::size_t>(y) * width + x]; });
    pass(width, height, [&](int x, int y) -> float& { return alpha[static_cast<std::size_t>(y) * width + x]; });
}

} // namespace

void paintBackdrop(QPainter& painter, BackdropStyle style, const QRectF& rect)
{
    if (rect.isEmpty())
        return;
    painter.save();
    switch (fillOf(style)) {
    case BackdropFill::none:
        break;
    case BackdropFill::linearGradient: {
        QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
        gradient.setStops(evenStops(backdropColors(style)));
        painter.fillRect(rect, gradient);
        break;
    }
    case BackdropFill::radialGradient: {
        // The outer ellipse touches the rectangle's edges: a circle scaled
        // to the rectangle.
        QRadialGradient gradient(QPointF(0.5, 0.5), 0.5);
        // ObjectMode maps 0 to 1 onto the filled rectangle: in one of 400 × 200 the radius 0.5
        // reaches 200 across and 100 down. The corners beyond take the last colour.
        gradient.setCoordinateMode(QGradient::ObjectMode);
        gradient.setStops(evenStops(backdropColors(style)));
        painter.fillRect(rect, gradient);
        break;
    }
    case BackdropFill::pattern:
        // Clipped in the caller's coordinates first, then moved so that paintPattern can count
        // from (0, 0). The clip cuts off glows and dots that cross the edge.
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.translate(rect.topLeft());
        painter.setRenderHint(QPainter::Antialiasing);
        paintPattern(painter, *patternOf(style), rect.width(), rect.height());
        break;
    }
    painter.restore();
}

void paintBackdropShadow(QPainter& painter, const QRectF& rect, double corner, double reference)
{
    if (rect.isEmpty())
        return;
    // Both grow with the reference: 1000 gives a blur of 50 and a drop of 20.
    const double blur = reference * shadowBlur;
    const double drop = reference * shadowDrop;
    const QTransform device = painter.deviceTransform();
    // The root of the determinant is the mean scale, also under rotation: doubling both axes gives
    // 4, hence 2.
    const double scale = std::sqrt(std::abs(device.determinant()));
    const int spread = static_cast<int>(std::ceil(blur * scale));
    QRect area = device.mapRect(rect.translated(0, drop)).toAlignedRect().adjusted(-spread, -spread, spread, spread);
    // Skips work outside the clip but keeps the blur's margin, since parts of the plate just
    // outside still cast shadow inside.
    if (painter.hasClipping())
        area &= device.mapRect(painter.clipBoundingRect()).toAlignedRect().adjusted(-spread, -spread, spread, spread);
    // A blur this soft loses nothing when made at a fraction of the size and
    // drawn scaled up, at a fraction of the cost: the mask is made with about
    // eight pixels to the blur radius.
    const double reduction = std::max(1.0, blur * scale / 8);
    const QSize small(std::max(1, static_cast<int>(std::ceil(area.width() / reduction))),
                      std::max(1, static_cast<int>(std::ceil(area.height() / reduction))));
    QImage mask(small, QImage::Format_Alpha8);
    // With nothing visible, or no memory for the mask, the shadow is left out and the plate is
    // still drawn.
    if (!area.isEmpty() && !mask.isNull()) {
        mask.fill(0);
        QPainter shape(&mask);
        shape.setRenderHint(QPainter::Antialiasing);
        // Qt applies the left factor first: to device pixels, then to the mask's origin, then down
        // to its size.
        shape.setTransform(device * QTransform::fromTranslate(-area.x(), -area.y())
                           * QTransform::fromScale(1 / reduction, 1 / reduction));
        QPainterPath plate;
        plate.addRoundedRect(rect.translated(0, drop), corner, corner);
        shape.fillPath(plate, Qt::black);
        shape.end();
        const int width = small.width();
        const int height = small.height();
        std::vector<float> alpha(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y) {
            const uchar* row = mask.constScanLine(y);
            for (int x = 0; x < width; ++x)
                alpha[static_cast<std::size_t>(y) * width + x] = row[x] / 255.0F;
        }
        // Three box blurs of a third of the radius each.
        const int radius = std::max(1, static_cast<int>(std::lround(blur * scale / reduction / 3)));
        // A device blur of 100 gives a reduction of 12.5, leaving 8 mask pixels and a box radius
        // of 3.
        for (int i = 0; i < 3; ++i)
            boxBlur(alpha, width, height, radius);
        QImage shadow(small, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
            for (int x = 0; x < width; ++x) {
                // The running sums can drift slightly past 0 or 1 through rounding.
                const float a = std::clamp(alpha[static_cast<std::size_t>(y) * width + x], 0.0F, 1.0F);
                // Black stays zero when premultiplied, so only alpha varies; full coverage gives
                // 92.
                row[x] = qRgba(0, 0, 0, static_cast<int>(std::lround(a * shadowOpacity * 255)));
            }
        }
        painter.save();
        // The area is already in device pixels, so the painter's transform would apply twice.
        painter.resetTransform();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Sized from the mask, not the area, because its size was rounded up: 101 pixels at 12.5
        // need 9 mask pixels, which cover 112.5.
        painter.drawImage(QRectF(area.topLeft(), QSizeF(small.width() * reduction, small.height() * reduction)), shadow);
        painter.restore();
    }
    // The plate comes last and covers the middle of the shadow.
    QPainterPath plate;
    plate.addRoundedRect(rect, corner, corner);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(plate, Qt::white);
    painter.restore();
}

} // namespace tervalin::app
