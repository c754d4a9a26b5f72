// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Capture/sim/SimDisplayStills.h"

namespace platform {

// Cuts the requested area out of the stored desktop picture and, on request, paints the pointer
// into the copy, leaving the desktop itself unchanged.
DisplayStills::Still SimDisplayStills::capture(const PixelArea& area, bool showsCursor)
{
    // Recorded before any check, so refused stills count too.
    ++stillCount_;
    lastArea_ = area;
    lastShowedCursor_ = showsCursor;
    if (failing_)
        return std::string("the simulated screen refused the still");
    if (area.width <= 0 || area.height <= 0 || area.x < 0 || area.y < 0 || area.x + area.width > desktop_.width
        || area.y + area.height > desktop_.height)
        return std::string("the area lies outside the screen");
    CapturedImage image{area.width, area.height, {}};
    image.pixels.reserve(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height));
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x)
            image.pixels.push_back(desktop_.pixel(area.x + x, area.y + y));
    // The pointer relative to the area: at (105, 52) with the area starting at (100, 50) it lands
    // on pixel (5, 2). A pointer outside the area is not drawn.
    const int px = pointer_.x - area.x;
    const int py = pointer_.y - area.y;
    if (showsCursor && px >= 0 && py >= 0 && px < area.width && py < area.height)
        image.pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(area.width) + px] = pointerColour;
    return image;
}

} // namespace platform
