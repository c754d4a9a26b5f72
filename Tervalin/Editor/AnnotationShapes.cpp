// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/AnnotationShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tervalin::app {

// Stateless geometry for drawing annotations: sizes, points and an annotation go in, and widths,
// radii, rectangles and paths come out. Stored positions are fractions of the image and have to
// pass through toDrawing before they are combined with lengths in drawing units, as
// annotationReach does. That function estimates the covered area from the same rules the shapes
// use: it calls calloutShape and stepBadgeRadius, but repeats the arrow head's length formula, so
// a change to the head must be made in both places.
Point toDrawing(Point normalised, Size area) { return {normalised.x * area.width, normalised.y * area.height}; }

// The floor applies before the scale, so a thin setting still thins a small drawing: W = 1000
// gives 4.5 units, W = 400 gives the floor of 2, and a scale of 0.5 halves either.
double annotationStrokeWidth(double W, double strokeScale) { return std::max(W * 0.0045, 2.0) * strokeScale; }

std::array<Segment, 2> arrowHead(Point start, Point end, double lineWidth)
{
    // With start equal to end atan2 yields 0, so the head then points right.
    const double angle = std::atan2(end.y - start.y, end.x - start.x);
    const double length = std::max(lineWidth * 4, 12.0);
    const double spread = std::numbers::pi / 7;
    const auto wing = [&](double direction) {
        // The minus signs lead back from the tip towards the start, since the angle runs from
        // start to end.
        return Segment{end, {end.x - length * std::cos(direction), end.y - length * std::sin(direction)}};
    };
    return {wing(angle - spread), wing(angle + spread)};
}

double emptyTextBoxOutlineWidth(double W) { return std::max(W * 0.002, 1.0); }

double textBorderCornerRadius(double lineWidth) { return lineWidth * 1.5; }

Rect textBoxInnerRect(const Rect& box, bool hasBorder, double lineWidth)
{
    // The inset clears the border's stroke plus two units of padding; without a border the text
    // may use the whole box.
    const double inset = hasBorder ? lineWidth + 2 : 0;
    return box.insetBy(inset, inset);
}

double annotationFontSize(double H, double fontHeight) { return std::max(H * fontHeight, 8.0); }

CalloutShape calloutShape(const Rect& box, std::optional<Point> tip, double H)
{
    // Corner, tail base and margin follow the shorter side, so a long flat bubble keeps a tail
    // that fits it.
    const double m0 = std::min(box.width(), box.height());
    CalloutShape shape;
    shape.cornerRadius = std::max(m0 * 0.18, 4.0);
    shape.tip = tip.value_or(
        Point{box.minX() + box.width() * 0.25, box.maxY() + std::max(box.height() * 0.5, H * 0.045)});
    const Point& p = shape.tip;
    const double halfBase = m0 * 0.2;
    // Keeps the tail's base off the rounded corners. A 200 × 100 box has radius 18 and half base
    // 20, so margin 38. The cap of half the side less 1 matters for small boxes: a shorter side of
    // 10 would want 6 and gets 4, which keeps the lower limit below the upper one.
    const double margin = std::min(shape.cornerRadius + halfBase, m0 * 0.5 - 1);
    const Point c = box.center();
    // Ties leave through the left or right side.
    if (std::abs(p.y - c.y) * box.width() <= std::abs(p.x - c.x) * box.height()) {
        const double x = p.x - c.x >= 0 ? box.maxX() : box.minX();
        const double y = std::min(std::max(p.y, box.minY() + margin), box.maxY() - margin);
        shape.tail = {Point{x, y - halfBase}, p, Point{x, y + halfBase}};
    } else {
        const double y = p.y - c.y >= 0 ? box.maxY() : box.minY();
        const double x = std::min(std::max(p.x, box.minX() + margin), box.maxX() - margin);
        shape.tail = {Point{x - halfBase, y}, p, Point{x + halfBase, y}};
    }
    return shape;
}

double stepBadgeRadius(double W) { return std::max(W * 0.013, 10.0); }

std::string stepLabel(const ScreenshotAnnotation& step)
{
    return step.text.empty() ? std::to_string(step.number) : step.text;
}

double stepLabelFontSize(double radius, int characters)
{
    // For radius 13 the sizes are 14.3, about 10.6 and about 7.9 for one, two and more characters.
    const double factor = characters <= 1 ? 1.0 : characters == 2 ? 0.74 : 0.55;
    return radius * 1.1 * factor;
}

std::vector<PathElement> smoothedPath(const std::vector<Point>& points)
{
    std::vector<PathElement> path;
    if (points.empty())
        return path;
    path.push_back({PathElement::Kind::move, points.front(), {}});
    if (points.size() == 2) {
        path.push_back({PathElement::Kind::line, points[1], {}});
    } else if (points.size() >= 3) {
        for (std::size_t i = 1; i + 1 < points.size(); ++i) {
            const Point middle = (points[i] + points[i + 1]) * 0.5;
            // The recorded point is the control and the curve ends half-way to the next one, so
            // neighbouring curves share a tangent there. Points a, b, c, d give a move to a, a
            // curve by b to the middle of bc, a curve by c to the middle of cd, and a line to d.
            path.push_back({PathElement::Kind::quadratic, middle, points[i]});
        }
        path.push_back({PathElement::Kind::line, points.back(), {}});
    }
    return path;
}

std::array<Segment, 2> rulerTicks(Point start, Point end, double W)
{
    const Point d = end - start;
    // The floor avoids dividing by zero; a ruler without length gets ticks shrunk to points.
    const double length = std::max(std::hypot(d.x, d.y), 0.0001);
    const Point normal{-d.y / length, d.x / length};
    const double half = std::max(W * 0.007, 7.0);
    return {Segment{start - normal * half, start + normal * half}, Segment{end - normal * half, end + normal * half}};
}

double rulerFontSize(double W) { return std::max(W * 0.013, 11.0); }

Rect rulerPill(Point middle, Size label, double fontSize)
{
    return {middle.x - label.width / 2 - fontSize * 0.5, middle.y - label.height / 2 - fontSize * 0.3,
            label.width + fontSize, label.height + fontSize * 0.6};
}

std::optional<Rect> annotationReach(const ScreenshotAnnotation& a, Size area)
{
    if (a.tool == EditorTool::ruler)
        return std::nullopt;
    const double W = area.width;
    const double lineWidth = annotationStrokeWidth(W, a.strokeScale);
    const Rect b = annotationBounds(a);
    Rect reach{b.minX() * area.width, b.minY() * area.height, b.width() * area.width, b.height() * area.height};
    double margin = lineWidth;
    switch (a.tool) {
    case EditorTool::arrow:
        margin = std::max(lineWidth * 4, 12.0) + lineWidth;
        break;
    case EditorTool::step: {
        const Point centre = toDrawing(a.start, area);
        const double radius = stepBadgeRadius(W);
        // A badge is sized by W around its start, so the annotation's own bounds are replaced.
        reach = {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
        break;
    }
    case EditorTool::callout: {
        const CalloutShape shape = calloutShape(reach, a.tailTip ? std::optional(toDrawing(*a.tailTip, area))
                                                                 : std::nullopt,
                                                area.height);
        // The tail's base lies on the box's edge, so adding the tip covers the whole tail,
        // including the default one.
        reach = united(reach, rectSpanning(shape.tip, shape.tip));
        break;
    }
    default:
        break;
    }
    return grownBy(reach, margin + 1);
}

std::string rulerLabel(const ScreenshotAnnotation& ruler, Size pixelSize)
{
    // Each axis is scaled before the length is taken, as the fractions refer to different sides:
    // 0.3 across 1000 and 0.5 down 800 pixels are 300 and 400, so "500 px".
    const double length = std::hypot((ruler.end.x - ruler.start.x) * pixelSize.width,
                                     (ruler.end.y - ruler.start.y) * pixelSize.height);
    return std::to_string(static_cast<long long>(std::round(length))) + " px";
}

} // namespace tervalin::app
