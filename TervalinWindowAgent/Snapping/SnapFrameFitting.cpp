// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Snapping/SnapFrameFitting.h"

#include "VantrelCore/Geometry/SnapGeometry.h"

#include <algorithm>

namespace tervalin::window_agent {

using vantrel::core::Rect;
using vantrel::core::SnapRegion;

namespace {

// Finds the frame for a window that may not be able to take its zone's exact size. fittedSnapFrame
// settles the size first, then places it by the region's anchor on each axis, and last pushes it
// inside the bounds, which snapZoneBounds can supply. The size has to come first because a high or
// centred anchor is reckoned from the final extent.
enum class Anchor { low, centre, high };

// Which edge of the zone the window keeps to across (x) and up (y, which
// grows upwards).
Anchor horizontalAnchor(SnapRegion region)
{
    switch (region) {
    case SnapRegion::leftHalf:
    case SnapRegion::topLeftQuarter:
    case SnapRegion::bottomLeftQuarter:
    case SnapRegion::leftThird:
    case SnapRegion::leftTwoThirds: return Anchor::low;
    case SnapRegion::rightHalf:
    case SnapRegion::topRightQuarter:
    case SnapRegion::bottomRightQuarter:
    case SnapRegion::rightThird:
    case SnapRegion::rightTwoThirds: return Anchor::high;
    case SnapRegion::topMaximize:
    case SnapRegion::centerThird: return Anchor::centre;
    }
    return Anchor::centre;
}

Anchor verticalAnchor(SnapRegion region)
{
    switch (region) {
    case SnapRegion::topLeftQuarter:
    case SnapRegion::topRightQuarter: return Anchor::high;
    case SnapRegion::bottomLeftQuarter:
    case SnapRegion::bottomRightQuarter: return Anchor::low;
    // These zones keep to neither top nor bottom, so a window shorter than its zone sits midway up
    // it.
    default: return Anchor::centre;
    }
}

double place(Anchor anchor, double low, double high, double extent)
{
    switch (anchor) {
    case Anchor::low: return low;
    // In a zone from 500 to 1000, an extent of 600 starts at 400: the surplus spills over the low
    // side and the high edge stays at 1000.
    case Anchor::high: return high - extent;
    case Anchor::centre: return (low + high) / 2 - extent / 2;
    }
    return low;
}

double keepInside(double origin, double extent, double low, double high)
{
    // The high limit is applied last and would win over the low one if the extent were larger than
    // the range. fittedSnapFrame cuts the extent to the range beforehand, so both limits hold.
    return std::min(std::max(origin, low), high - extent);
}

} // namespace

Rect snapZoneBounds(const std::string& screenID, const std::vector<vantrel::core::SnapScreenGeometry>& screens,
                    std::int64_t gap)
{
    // A maximised window fills exactly the visible frame less the outer gap.
    return vantrel::core::frameForSnapZone({screenID, SnapRegion::topMaximize}, screens, gap).value_or(Rect{});
}

Rect fittedSnapFrame(SnapRegion region, const WindowSizeLimits& limits, const Rect& zoneFrame, const Rect& bounds)
{
    double width = zoneFrame.width();
    double height = zoneFrame.height();
    if (limits.minimum.width > 0)
        width = std::max(width, limits.minimum.width);
    if (limits.minimum.height > 0)
        height = std::max(height, limits.minimum.height);
    // Applied after the minimum, so the maximum wins where the two contradict each other.
    if (limits.maximum) {
        if (limits.maximum->width > 0)
            width = std::min(width, limits.maximum->width);
        if (limits.maximum->height > 0)
            height = std::min(height, limits.maximum->height);
    }
    // Cuts even a width the minimum has raised: a zone 500 wide, a minimum of 900 and bounds 800
    // wide give 800.
    if (bounds.width() > 0)
        width = std::min(width, bounds.width());
    if (bounds.height() > 0)
        height = std::min(height, bounds.height());

    double x = place(horizontalAnchor(region), zoneFrame.minX(), zoneFrame.maxX(), width);
    double y = place(verticalAnchor(region), zoneFrame.minY(), zoneFrame.maxY(), height);
    // A window wider than its zone can run past the far side: from 300 with a width of 600 in
    // bounds 0 to 800, it is moved back to 200.
    if (bounds.width() > 0)
        x = keepInside(x, width, bounds.minX(), bounds.maxX());
    if (bounds.height() > 0)
        y = keepInside(y, height, bounds.minY(), bounds.maxY());
    return {x, y, width, height};
}

} // namespace tervalin::window_agent
