// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Geometry/Rect.h"
#include "VantrelCore/Geometry/SnapRegion.h"
#include "VantrelCore/Geometry/SnapZone.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::window_agent {

// The sizes a window's application allows: no minimum is 0 by 0; a side of
// the maximum that is 0 or less puts no bound there.
struct WindowSizeLimits {
    vantrel::core::Size minimum;
    std::optional<vantrel::core::Size> maximum;

    friend bool operator==(const WindowSizeLimits&, const WindowSizeLimits&) = default;
};

// The rectangle a window snapped on the display must stay inside: the
// display's usable frame less the gap's outer inset, which is what a
// maximised window fills. Empty (no bound) for a display not in the list.
vantrel::core::Rect snapZoneBounds(const std::string& screenID,
                                   const std::vector<vantrel::core::SnapScreenGeometry>& screens, std::int64_t gap);

// A zone's frame fitted to a window that cannot take any size: the size
// pulled within the window's limits and then within the bounds (the bounds
// win over the window's minimum), kept flush with the zone's outer edges (a
// left zone's left edge, a top zone's top) or centred where the zone has no
// outer edge on that axis, and pushed back inside the bounds. Bounds of no
// width or height put no bound on that axis.
vantrel::core::Rect fittedSnapFrame(vantrel::core::SnapRegion region, const WindowSizeLimits& limits,
                                    const vantrel::core::Rect& zoneFrame, const vantrel::core::Rect& bounds);

} // namespace tervalin::window_agent
