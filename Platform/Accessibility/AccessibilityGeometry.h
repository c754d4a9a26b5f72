// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// Accessibility positions and sizes are in global display coordinates: origin
// at the top-left corner of the main display, y growing downwards, in points.
struct AccessibilityPoint {
    double x = 0;
    double y = 0;

    bool operator==(const AccessibilityPoint&) const = default;
};

struct AccessibilitySize {
    double width = 0;
    double height = 0;

    bool operator==(const AccessibilitySize&) const = default;
};

// An element's frame, from its "AXPosition" (top-left corner) and "AXSize".
struct AccessibilityFrame {
    AccessibilityPoint origin;
    AccessibilitySize size;

    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }

    // The minimum edges belong to the frame, the maximum edges do not, so
    // two frames that touch never both contain a point. An empty or negative
    // size contains nothing.
    bool contains(AccessibilityPoint point) const
    {
        return minX() <= point.x && point.x < maxX() && minY() <= point.y && point.y < maxY();
    }

    // The frame grown by `dx` on the left and on the right and by `dy` at the
    // top and at the bottom.
    AccessibilityFrame outset(double dx, double dy) const
    {
        return {{origin.x - dx, origin.y - dy}, {size.width + 2 * dx, size.height + 2 * dy}};
    }

    bool operator==(const AccessibilityFrame&) const = default;
};

} // namespace platform
