// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/PinGeometry.h"

#include <algorithm>
#include <cmath>

namespace tervalin::app::pin_geometry {

using vantrel::core::Point;
using vantrel::core::Rect;
using vantrel::core::Size;

// Computes the frames of a pin from its arguments alone, keeping no state. The index from cornerAt
// selects the case in resizeAnchor and resizedFrame, so the three must agree on the numbering; the
// factor from wheelZoomFactor suits zoomedFrame. Aspect is width over height and must not be zero.
Size initialSize(Size pixels, double scale, std::optional<Size> visibleFrame)
{
    double width = std::max(pixels.width / scale, 80.0);
    double height = std::max(pixels.height / scale, 60.0);
    if (visibleFrame) {
        // The tighter side decides, and the 1.0 prevents enlarging: 1000 × 500 in a visible frame
        // of 1000 × 800 gives min(0.6, 0.96, 1), so 600 × 300.
        const double factor = std::min({0.6 * visibleFrame->width / width, 0.6 * visibleFrame->height / height, 1.0});
        width *= factor;
        height *= factor;
    }
    return {width, height};
}

std::optional<int> cornerAt(Point point, Size size)
{
    const bool nearBottom = point.y >= size.height - cornerGrab;
    const bool nearRight = point.x >= size.width - cornerGrab;
    // In a pin at most 44 points high the top and bottom zones meet; the bottom corners are tested
    // first and win.
    if (point.x <= cornerGrab && nearBottom)
        return 0;
    if (nearRight && nearBottom)
        return 1;
    if (nearRight && point.y <= cornerGrab)
        return 2;
    return std::nullopt;
}

Point resizeAnchor(int corner, const Rect& frame)
{
    switch (corner) {
    case 0:
        return {frame.maxX(), frame.minY()};
    case 1:
        return {frame.minX(), frame.minY()};
    default:
        return {frame.minX(), frame.maxY()};
    }
}

Rect resizedFrame(int corner, Point anchor, Point pointer, double aspect, double screenWidth)
{
    // The vertical pull is converted to a width and the larger pull wins: 100 across and 100 down
    // at aspect 2 give a width of 200 and a height of 100.
    const double pulled = std::max(std::abs(pointer.x - anchor.x), std::abs(pointer.y - anchor.y) * aspect);
    const double width = std::max(minimumWidth, std::min(screenWidth, pulled));
    const double height = width / aspect;
    switch (corner) {
    case 0:
        return Rect(anchor.x - width, anchor.y, width, height);
    case 1:
        return Rect(anchor.x, anchor.y, width, height);
    default:
        return Rect(anchor.x, anchor.y - height, width, height);
    }
}

std::optional<double> wheelZoomFactor(double pixelDelta, double lineDelta, bool precise)
{
    const double delta = precise ? pixelDelta * 0.004 : lineDelta * 0.05;
    if (delta == 0)
        return std::nullopt;
    // Three lines give 1.15, and more lines give no more; 10 precise pixels give 1.04.
    return 1 + std::clamp(delta, -maximumZoomStep, maximumZoomStep);
}

Rect zoomedFrame(const Rect& frame, double factor, double aspect, double screenWidth)
{
    const double width = std::max(minimumWidth, std::min(factor * frame.width(), screenWidth));
    const double height = width / aspect;
    return Rect(frame.midX() - width / 2, frame.midY() - height / 2, width, height);
}

} // namespace tervalin::app::pin_geometry
