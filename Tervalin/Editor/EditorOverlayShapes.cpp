// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/EditorOverlayShapes.h"

#include <algorithm>

namespace tervalin::app {

// Works out sizes and positions of the editing marks without drawing them. Line widths and handle
// sizes grow with the area width W but have a lower bound, so they stay visible on small images.
double circularHandleRadius(double W) { return std::max(W * 0.0055, 4.0); }

double selectionLineWidth(double W) { return std::max(W * 0.0025, 1.0); }

// The lower bound holds up to W = 1000, where 0.006 of the width reaches 6.
double squareHandleSide(double W) { return std::max(W * 0.006, 6.0); }

Rect selectionOutline(const Rect& bounds) { return grownBy(bounds, selectionOutset); }

std::vector<Point> selectionHandlePoints(const Rect& b, bool sideHandles)
{
    std::vector<Point> points{{b.minX(), b.minY()}, {b.maxX(), b.minY()}, {b.minX(), b.maxY()}, {b.maxX(), b.maxY()}};
    if (sideHandles) {
        points.insert(points.end(),
                      {{b.midX(), b.minY()}, {b.midX(), b.maxY()}, {b.minX(), b.midY()}, {b.maxX(), b.midY()}});
    }
    return points;
}

// The bands never overlap, so a translucent shade is not laid twice. In a 100 × 80 area, a 30 × 40
// crop at (10, 20) has a right band at x = 40 that is 60 wide and 40 high.
std::array<Rect, 4> cropShadeBands(const Rect& c, Size area)
{
    const double W = area.width;
    const double H = area.height;
    return {Rect{0, 0, W, c.minY()}, Rect{0, c.maxY(), W, H - c.maxY()}, Rect{0, c.minY(), c.minX(), c.height()},
            Rect{c.maxX(), c.minY(), W - c.maxX(), c.height()}};
}

double cropBorderWidth(double W) { return std::max(W * 0.002, 1.0); }

double cropGridWidth(double W) { return std::max(W * 0.0015, 0.5); }

std::array<Segment, 4> cropThirdsGrid(const Rect& c)
{
    const double x1 = c.minX() + c.width() / 3;
    const double x2 = c.minX() + 2 * c.width() / 3;
    const double y1 = c.minY() + c.height() / 3;
    const double y2 = c.minY() + 2 * c.height() / 3;
    return {Segment{{x1, c.minY()}, {x1, c.maxY()}}, Segment{{x2, c.minY()}, {x2, c.maxY()}},
            Segment{{c.minX(), y1}, {c.maxX(), y1}}, Segment{{c.minX(), y2}, {c.maxX(), y2}}};
}

} // namespace tervalin::app
