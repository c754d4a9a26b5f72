// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/EditorGeometry.h"

#include <algorithm>
#include <cmath>

namespace tervalin::app {

// Works out rectangles and distances for the editor; corners may come in any order, since the
// smaller coordinates become the origin.
Rect rectSpanning(Point a, Point b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Rect united(const Rect& a, const Rect& b)
{
    const double minX = std::min(a.minX(), b.minX());
    const double minY = std::min(a.minY(), b.minY());
    return {minX, minY, std::max(a.maxX(), b.maxX()) - minX, std::max(a.maxY(), b.maxY()) - minY};
}

Rect grownBy(const Rect& rect, double amount) { return rect.insetBy(-amount, -amount); }

double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

double distanceToSegment(Point p, Point a, Point b)
{
    const Point d = b - a;
    const double length = d.x * d.x + d.y * d.y;
    if (length == 0)
        return distance(p, a);
    // The projection of p on the line as a fraction of the segment, held to its ends: for a (0,0),
    // b (4,0) and p (7,4), 28/16 is cut to 1, giving 5.
    const double t = std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / length, 0.0, 1.0);
    return distance(p, a + d * t);
}

} // namespace tervalin::app
