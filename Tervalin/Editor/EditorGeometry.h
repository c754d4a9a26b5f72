// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Geometry/Rect.h"

namespace tervalin::app {

// Plane geometry of the editor, on the shared point and rectangle types. In
// the editor y grows downwards, so a rectangle's minY() is its top edge.

using vantrel::core::Point;
using vantrel::core::Rect;
using vantrel::core::Size;

inline Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
inline Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
inline Point operator*(Point a, double k) { return {a.x * k, a.y * k}; }

// The standardised rectangle spanned by two corners.
Rect rectSpanning(Point a, Point b);
// The smallest rectangle holding both.
Rect united(const Rect& a, const Rect& b);
// The rectangle grown by `amount` on every side (shrunk when negative).
Rect grownBy(const Rect& rect, double amount);
// Distance from `p` to the nearest point of the segment from `a` to `b`; the
// distance to `a` when the segment has no length.
double distanceToSegment(Point p, Point a, Point b);
double distance(Point a, Point b);

} // namespace tervalin::app
