// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cmath>

namespace vantrel::core {

// Geometry in global screen points. Rectangles exchanged between components
// use the bottom-left origin of the primary display, y growing upward, so
// maxY() is a rectangle's top edge.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle as origin and size. The size may be negative as stored; every
// derived value (minimum, maximum, width, height) is that of the standardised
// rectangle. Equality compares the stored values exactly.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point origin_, Size size_) : origin(origin_), size(size_) {}
    constexpr Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }
    double width() const { return std::abs(size.width); }
    double height() const { return std::abs(size.height); }
    Point center() const { return {midX(), midY()}; }

    // Half-open: the left and bottom edges belong to the rectangle, the right
    // and top edges to its neighbours, so a point lies on one display only.
    bool contains(Point point) const
    {
        return minX() <= point.x && point.x < maxX() && minY() <= point.y && point.y < maxY();
    }

    // The standardised rectangle shrunk by `dx` on the left and right and by
    // `dy` at the bottom and top (grown for negative amounts).
    Rect insetBy(double dx, double dy) const
    {
        return {minX() + dx, minY() + dy, width() - 2 * dx, height() - 2 * dy};
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace vantrel::core
