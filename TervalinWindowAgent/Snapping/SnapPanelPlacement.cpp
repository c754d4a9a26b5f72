// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Snapping/SnapPanelPlacement.h"

#include "TervalinWindowAgent/Snapping/SnapDisplays.h"

#include "VantrelCore/Geometry/ScreenPoints.h"

#include <algorithm>
#include <optional>

namespace tervalin::window_agent {

using vantrel::core::Rect;

namespace {

// Given in points; snapPanelFrame() multiplies it by the display's scale before using it among
// pixels.
constexpr double edgeInset = 12;

// Strict comparisons, so rectangles that merely share an edge do not overlap: a window ending at x
// = 1000 is not on a display starting there.
bool intersects(const Rect& a, const Rect& b)
{
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

std::optional<platform::DisplayScreen> screenFor(const Rect& reference, const platform::DisplayList& displays)
{
    const auto screens = displays.screens();
    for (const auto& screen : screens) {
        if (screenRect(screen.frame).contains(reference.center()))
            return screen;
    }
    for (const auto& screen : screens) {
        if (intersects(screenRect(screen.frame), reference))
            return screen;
    }
    if (auto main = displays.mainScreen())
        return main;
    if (!screens.empty())
        return screens.front();
    return std::nullopt;
}

} // namespace

double snapPanelScale(const Rect& reference, const platform::DisplayList& displays)
{
    const auto screen = screenFor(reference, displays);
    return screen ? vantrel::core::ScreenPoints(*screen).scale() : 1;
}

Rect snapPanelFrame(vantrel::core::Size size, const WantedPanelOrigin& wanted, const Rect& reference,
                    const platform::DisplayList& displays)
{
    const auto screen = screenFor(reference, displays);
    // Without displays the reference stands in for the visible frame at a scale of 1, and the
    // inset still applies to it.
    const Rect visible = screen ? screenRect(screen->visibleFrame) : reference;
    const double scale = screen ? vantrel::core::ScreenPoints(*screen).scale() : 1;
    const vantrel::core::Size pixels{size.width * scale, size.height * scale};
    // The callback gets the size already in pixels, so a 300 x 200 panel arrives as 600 x 400 at
    // scale 2.
    const vantrel::core::Point origin = wanted(pixels, scale);
    const double inset = edgeInset * scale;
    // The upper bound is applied last and so wins for a panel that is too wide: between 0 and 1000
    // with an inset of 12, a width of 990 gives max 12, then min -2, leaving the right edge at
    // 988.
    const double x = std::min(std::max(origin.x, visible.minX() + inset), visible.maxX() - pixels.width - inset);
    const double y = std::min(std::max(origin.y, visible.minY() + inset), visible.maxY() - pixels.height - inset);
    return {x, y, pixels.width, pixels.height};
}

} // namespace tervalin::window_agent
