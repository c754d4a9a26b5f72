#pragma once

#include "VantrelCore/Geometry/Rect.h"

namespace vantrel::core {

// Converts between the Accessibility API's frames (origin at the top left of
// the primary display, y growing downward) and the bottom-left frames the rest
// of the system uses. The mapping is its own inverse.
struct DisplayCoordinateConverter {
    double primaryDisplayHeight = 0;

    Rect cocoaFrame(const Rect& axFrame) const { return flipped(axFrame); }
    Rect axFrame(const Rect& cocoaFrame) const { return flipped(cocoaFrame); }

    friend bool operator==(const DisplayCoordinateConverter&, const DisplayCoordinateConverter&) = default;

private:
    Rect flipped(const Rect& frame) const
    {
        return {frame.minX(), primaryDisplayHeight - frame.maxY(), frame.width(), frame.height()};
    }
};

} // namespace vantrel::core
