// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace platform {

// A rectangle in display space: y grows upwards, so maxY() is the top edge
// (the space of display frames and of the panels the agents and the
// application lay out). On X11 its unit is the device pixel.
struct DisplayRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double maxX() const { return x + width; }
    double maxY() const { return y + height; }

    bool operator==(const DisplayRect&) const = default;
};

// How display space lies over the desktop's own coordinates, those of window
// frames, the pointer and captures (origin at the top left, y down): x is the
// same in both, and y turns over on `height`. Turning a rectangle over is its
// own inverse, so one function goes both ways.
struct DesktopSpace {
    // Where the top edge of the desktop's own coordinates (their y = 0) lies
    // in display space.
    double height = 0;

    // The one definition on X11: the desktop's bounds are its monitors (root
    // pixels, top-left origin), and display space starts at the bottom edge
    // of the lowest of them, wherever the primary one is. 0 without any.
    static DesktopSpace below(const std::vector<DisplayRect>& monitors)
    {
        DesktopSpace space;
        for (const auto& monitor : monitors)
            space.height = space.height < monitor.maxY() ? monitor.maxY() : space.height;
        return space;
    }

    DisplayRect flipped(const DisplayRect& rect) const
    {
        return {rect.x, height - rect.y - rect.height, rect.width, rect.height};
    }
    double flippedY(double y) const { return height - y; }

    bool operator==(const DesktopSpace&) const = default;
};

} // namespace platform
