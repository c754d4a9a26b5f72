// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/SnipLayout.h"

#include <algorithm>
#include <cmath>

namespace tervalin::app {

using vantrel::core::Point;
using vantrel::core::Rect;
using vantrel::core::Size;

namespace {

// Works out, from sizes and points alone, where the action bar, a presented picture, the magnifier
// and the size label sit on an overlay. The placement of bar, picture and label keeps no state.
// The magnifier does: its target may switch the side flags, each tick eases shownOffset towards
// that target, and the centre is the pointer plus that offset, held inside the view.
constexpr double edgeMargin = 8;
constexpr double anchorGap = 14;
constexpr double shownGap = 12;
constexpr double labelGap = 6;
constexpr double labelPadding = 12;

} // namespace

Point actionBarOrigin(Size bar, Size bounds, std::optional<Point> anchor, const Rect& shown,
                      const ScreenInsets& insets)
{
    const double minX = insets.left + edgeMargin;
    // The lowest the bar's top may go.
    const double lowestTop = bounds.height - insets.bottom - edgeMargin - bar.height;
    double x = 0;
    double y = 0;
    if (anchor) {
        x = anchor->x - bar.width / 2;
        y = anchor->y + anchorGap;
        if (y > lowestTop)
            y = anchor->y - anchorGap - bar.height;
    } else {
        x = shown.midX() - bar.width / 2;
        // When shown is a whole screen 1080 high, with no insets and a bar 40 high, this gives
        // 1092, past lowestTop at 1032. The flip then gives -52 and the last clamp 8, so the bar
        // sits at the top edge.
        y = shown.maxY() + shownGap;
        if (y > lowestTop)
            y = shown.minY() - shownGap - bar.height;
    }
    x = std::max(minX, std::min(x, bounds.width - bar.width - edgeMargin));
    y = std::min(y, lowestTop);
    y = std::max(y, edgeMargin);
    return {x, y};
}

Rect presentedImageFrame(Size image, Size screen)
{
    const double maximumWidth = 0.7 * screen.width;
    const double maximumHeight = 0.66 * screen.height;
    const double aspect = image.width / std::max(image.height, 1.0);
    double width = std::min(maximumWidth, image.width);
    double height = width / aspect;
    // The width limit comes first and may still leave the picture too high: 3000 by 2000 on a 1920
    // by 1080 screen becomes 1344 by 896, then 1069.2 by 712.8.
    if (height > maximumHeight) {
        height = maximumHeight;
        width = height * aspect;
    }
    return Rect((screen.width - width) / 2, (screen.height - height) / 2, width, height);
}

Point Loupe::target(Point pointer, Size bounds)
{
    const double reach = offset + radius;
    // reach is 134, so in a view 1000 wide the loupe goes left once the pointer passes 866 and
    // returns to the right only below 134.
    if (right && bounds.width < pointer.x + reach)
        right = false;
    else if (!right && pointer.x - reach < 0)
        right = true;
    if (up && pointer.y - reach < 0)
        up = false;
    else if (!up && bounds.height < pointer.y + reach)
        up = true;
    return {right ? offset : -offset, up ? -offset : offset};
}

bool Loupe::tick(Point pointer, Size bounds)
{
    const Point goal = target(pointer, bounds);
    if (!shownOffset) {
        shownOffset = goal;
        return false;
    }
    if (*shownOffset == goal)
        return false;
    // Each step covers 22 % of the way that remains, so easing alone would creep on in ever
    // smaller steps. The snap ends it, and the equality test above then reports no more movement.
    if (std::abs(shownOffset->x - goal.x) < 0.5 && std::abs(shownOffset->y - goal.y) < 0.5) {
        shownOffset = goal;
        return true;
    }
    shownOffset = Point{shownOffset->x + (goal.x - shownOffset->x) * easing,
                        shownOffset->y + (goal.y - shownOffset->y) * easing};
    return true;
}

Point Loupe::centre(Point pointer, Size bounds)
{
    const Point shift = shownOffset ? *shownOffset : target(pointer, bounds);
    // The inner max keeps the upper bound from falling below radius in a view smaller than the
    // loupe, since std::clamp is undefined when its bounds cross.
    return {std::clamp(pointer.x + shift.x, radius, std::max(radius, bounds.width - radius)),
            std::clamp(pointer.y + shift.y, radius, std::max(radius, bounds.height - radius))};
}

Rect sizeLabelBox(const Rect& selection, Size text)
{
    const double height = text.height + labelPadding;
    double y = selection.minY() - labelGap - height;
    if (y < 0)
        y = selection.maxY() + labelGap;
    return Rect(selection.minX(), y, text.width + labelPadding, height);
}

} // namespace tervalin::app
