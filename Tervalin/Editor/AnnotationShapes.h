// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/AnnotationGeometry.h"
#include "Tervalin/Editor/EditorGeometry.h"
#include "Tervalin/Editor/ScreenshotAnnotation.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::app {

// The shapes of annotations as they are drawn into an area of W × H units
// (the base image's place: points on screen, pixels in an export). Widths,
// radii and font sizes are fractions of W (of H for text sizes) with a floor
// in units, so a drawing keeps its proportions at every zoom.

struct Segment {
    Point from;
    Point to;
    bool operator==(const Segment&) const = default;
};

// One step of a path: a move, a straight line, or a quadratic curve with
// its control point.
struct PathElement {
    enum class Kind { move, line, quadratic };
    Kind kind = Kind::move;
    Point to;
    Point control;
    bool operator==(const PathElement&) const = default;
};

// A normalised point in drawing units.
Point toDrawing(Point normalised, Size area);

// The stroke width of lines, outlines and strokes.
double annotationStrokeWidth(double W, double strokeScale);

// The two wings of an arrow's open head at `end`, π/7 either side of the
// shaft and max(4 lw, 12) long.
std::array<Segment, 2> arrowHead(Point start, Point end, double lineWidth);

// A text box: the outline that marks an empty one, the border's corner
// radius, the inner rectangle the text wraps in, and the text size.
double emptyTextBoxOutlineWidth(double W);
double textBorderCornerRadius(double lineWidth);
Rect textBoxInnerRect(const Rect& box, bool hasBorder, double lineWidth);
double annotationFontSize(double H, double fontHeight);

// A speech bubble over `box` with its tail pointing at `tip` (drawing
// units); without a tip, the tail points down below the bubble's left part.
struct CalloutShape {
    double cornerRadius = 0;
    Point tip;
    // The tail's base on the bubble's edge, the tip, the base's other end.
    std::array<Point, 3> tail;
};
CalloutShape calloutShape(const Rect& box, std::optional<Point> tip, double H);

// A step badge: its radius, its label and the label's font size.
double stepBadgeRadius(double W);
std::string stepLabel(const ScreenshotAnnotation& step);
// The label's size for a label of this many characters (as the user sees
// them): smaller for two and more.
double stepLabelFontSize(double radius, int characters);

// The path of a pencil stroke: straight through two points, smoothed with
// quadratic curves through the midpoints of three and more.
std::vector<PathElement> smoothedPath(const std::vector<Point>& points);

// A ruler's end ticks across the segment, the label's font size, and the pill
// behind a label of size (tw, th) centred on `middle`.
std::array<Segment, 2> rulerTicks(Point start, Point end, double W);
double rulerFontSize(double W);
Rect rulerPill(Point middle, Size label, double fontSize);
// Everything an annotation's drawing can cover, in drawing units: its
// bounds grown by its stroke, arrow head, ticks or badge, with a callout's
// tail. None for a ruler, whose label's width depends on its font.
std::optional<Rect> annotationReach(const ScreenshotAnnotation& annotation, Size area);

// The ruler's length in pixels of an image of `pixelSize` pixels: "<n> px".
std::string rulerLabel(const ScreenshotAnnotation& ruler, Size pixelSize);

} // namespace tervalin::app
