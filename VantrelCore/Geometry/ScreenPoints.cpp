// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Geometry/ScreenPoints.h"

namespace vantrel::core {

// Converts between a display's pixels and its points by scaling each coordinate's distance from
// the frame's minimum corner, so that corner maps to itself. The rectangle overloads send their
// corner through the point overloads and scale only the sizes. A scale that is zero, negative or
// NaN becomes 1, which keeps the divisions defined.
ScreenPoints::ScreenPoints(const Rect& frame, double scale)
    : origin_{frame.minX(), frame.minY()}, scale_(scale > 0 ? scale : 1)
{
}

ScreenPoints::ScreenPoints(const platform::DisplayScreen& screen)
    : ScreenPoints(Rect(screen.frame.x, screen.frame.y, screen.frame.width, screen.frame.height),
                   screen.backingScaleFactor)
{
}

Point ScreenPoints::toPoints(Point pixels) const
{
    // With an origin x of 1000 and a scale of 2, pixel 1200 becomes point 1100.
    return {origin_.x + (pixels.x - origin_.x) / scale_, origin_.y + (pixels.y - origin_.y) / scale_};
}

Point ScreenPoints::toPixels(Point points) const
{
    return {origin_.x + (points.x - origin_.x) * scale_, origin_.y + (points.y - origin_.y) * scale_};
}

Rect ScreenPoints::toPoints(const Rect& pixels) const
{
    const Point origin = toPoints(Point{pixels.minX(), pixels.minY()});
    return {origin.x, origin.y, pixels.width() / scale_, pixels.height() / scale_};
}

Rect ScreenPoints::toPixels(const Rect& points) const
{
    const Point origin = toPixels(Point{points.minX(), points.minY()});
    return {origin.x, origin.y, points.width() * scale_, points.height() * scale_};
}

} // namespace vantrel::core
