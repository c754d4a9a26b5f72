// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/DisplayStill.h"

#include "Tervalin/Capture/Recording/RecordingLog.h"

#include <cmath>

namespace tervalin::app {

// Turns fractional desktop rectangles into whole pixel areas, by rounding or by growing outwards,
// and takes the still of such an area as a shared image. A failed capture ends here: its error
// text goes to the debug log and the caller gets only null.
platform::PixelArea pixelAreaOf(const vantrel::core::Rect& frame)
{
    return {static_cast<int>(std::lround(frame.minX())), static_cast<int>(std::lround(frame.minY())),
            static_cast<int>(std::lround(frame.width())), static_cast<int>(std::lround(frame.height()))};
}

platform::PixelArea pixelAreaAround(const vantrel::core::Rect& frame)
{
    const int left = static_cast<int>(std::floor(frame.minX()));
    const int top = static_cast<int>(std::floor(frame.minY()));
    const int right = static_cast<int>(std::ceil(frame.maxX()));
    const int bottom = static_cast<int>(std::ceil(frame.maxY()));
    // The size comes from the rounded edges, not from the frame's width: minX 10.2 and maxX 20.1
    // give left 10, right 21 and a width of 11.
    return {left, top, right - left, bottom - top};
}

platform::SharedImage takeDisplayStill(platform::DisplayStills& stills, const platform::PixelArea& area,
                                       bool showsCursor)
{
    auto taken = stills.capture(area, showsCursor);
    if (const auto* error = std::get_if<std::string>(&taken)) {
        recordingLogger().debug("Display capture failed: " + *error);
        return nullptr;
    }
    return std::make_shared<const platform::CapturedImage>(std::move(std::get<platform::CapturedImage>(taken)));
}

} // namespace tervalin::app
