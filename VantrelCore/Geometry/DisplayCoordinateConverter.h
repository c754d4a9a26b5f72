// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DesktopSpace.h"
#include "VantrelCore/Geometry/Rect.h"

namespace vantrel::core {

// Converts between the Accessibility API's frames (origin at the top left of
// the desktop, y growing downward: window frames and the pointer) and the
// bottom-left frames the rest of the system uses. The mapping is its own
// inverse. `primaryDisplayHeight` is where display space turns over: the
// desktop's DesktopSpace height, which on X11 is the bottom edge of the
// lowest monitor rather than the primary display's height.
struct DisplayCoordinateConverter {
    double primaryDisplayHeight = 0;

    static DisplayCoordinateConverter of(const platform::DesktopSpace& space) { return {space.height}; }

    Rect cocoaFrame(const Rect& axFrame) const { return flipped(axFrame); }
    Rect axFrame(const Rect& cocoaFrame) const { return flipped(cocoaFrame); }

    friend bool operator==(const DisplayCoordinateConverter&, const DisplayCoordinateConverter&) = default;

private:
    Rect flipped(const Rect& frame) const
    {
        const auto turned = platform::DesktopSpace{primaryDisplayHeight}.flipped(
            {frame.minX(), frame.minY(), frame.width(), frame.height()});
        return {turned.x, turned.y, turned.width, turned.height};
    }
};

} // namespace vantrel::core
