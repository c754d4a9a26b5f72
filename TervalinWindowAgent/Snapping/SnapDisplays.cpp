// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Snapping/SnapDisplays.h"

#include "VantrelCore/Geometry/ScreenPoints.h"
#include "VantrelCore/Geometry/TaskbarLayout.h"

namespace tervalin::window_agent {

using vantrel::core::Rect;

// Turns the desktop's displays into the geometry snapping works with. snapScreenGeometries
// collects the names first, then has usableFrameOf measure what the taskbar leaves of each
// display; that call takes the whole list of names besides the display's own, because the taskbar
// layout asks for both. No state is kept between calls.
Rect screenRect(const platform::DisplayRect& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

std::vector<std::string> availableDisplayIDs(const std::vector<platform::DisplayScreen>& screens)
{
    std::vector<std::string> ids;
    for (const auto& screen : screens) {
        if (screen.id)
            ids.push_back(std::to_string(*screen.id));
    }
    return ids;
}

Rect usableFrameOf(const platform::DisplayScreen& screen, const std::string& displayID,
                   const vantrel::core::VantrelConfig& config, const std::vector<std::string>& availableDisplayIDs)
{
    // Both frames go in as points and the result comes back as pixels through the same converter,
    // so the strip's size is never taken off a pixel value.
    const vantrel::core::ScreenPoints points(screen);
    return points.toPixels(vantrel::core::TaskbarLayout::usableFrame(points.toPoints(screenRect(screen.frame)),
                                                                    points.toPoints(screenRect(screen.visibleFrame)),
                                                                    displayID, config, availableDisplayIDs));
}

std::vector<vantrel::core::SnapScreenGeometry> snapScreenGeometries(
    const std::vector<platform::DisplayScreen>& screens, const vantrel::core::VantrelConfig& config)
{
    const auto ids = availableDisplayIDs(screens);
    std::vector<vantrel::core::SnapScreenGeometry> geometries;
    for (const auto& screen : screens) {
        // The same test as in availableDisplayIDs, so each geometry's name is also in ids.
        if (!screen.id)
            continue;
        const std::string id = std::to_string(*screen.id);
        geometries.push_back({id, screenRect(screen.frame), usableFrameOf(screen, id, config, ids)});
    }
    return geometries;
}

} // namespace tervalin::window_agent
