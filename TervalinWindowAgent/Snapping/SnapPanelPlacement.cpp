#include "TervalinWindowAgent/Snapping/SnapPanelPlacement.h"

#include "TervalinWindowAgent/Snapping/SnapDisplays.h"

#include <algorithm>
#include <optional>

namespace tervalin::window_agent {

using vantrel::core::Rect;

namespace {

constexpr double edgeInset = 12;

bool intersects(const Rect& a, const Rect& b)
{
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

Rect visibleFrameFor(const Rect& reference, const platform::DisplayList& displays)
{
    const auto screens = displays.screens();
    for (const auto& screen : screens) {
        if (intersects(screenRect(screen.frame), reference))
            return screenRect(screen.visibleFrame);
    }
    if (const auto main = displays.mainScreen())
        return screenRect(main->visibleFrame);
    if (!screens.empty())
        return screenRect(screens.front().visibleFrame);
    return reference;
}

} // namespace

Rect snapPanelFrame(vantrel::core::Size size, vantrel::core::Point wanted, const Rect& reference,
                    const platform::DisplayList& displays)
{
    const Rect visible = visibleFrameFor(reference, displays);
    const double x = std::min(std::max(wanted.x, visible.minX() + edgeInset), visible.maxX() - size.width - edgeInset);
    const double y =
        std::min(std::max(wanted.y, visible.minY() + edgeInset), visible.maxY() - size.height - edgeInset);
    return {x, y, size.width, size.height};
}

} // namespace tervalin::window_agent
