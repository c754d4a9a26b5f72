// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Inventory/DisplayLookup.h"

#include "VantrelCore/Geometry/DisplayCoordinateConverter.h"

namespace tervalin::window_agent {

using vantrel::core::Point;
using vantrel::core::Rect;

// Both sources are held by reference and must outlive this object; each lookup asks them anew.
DisplayLookup::DisplayLookup(const platform::DisplayList& displays, const platform::PointerControl& pointer)
    : displays_(displays), pointer_(pointer)
{
}

Rect DisplayLookup::displayBounds(const platform::DisplayScreen& screen) const
{
    return displayBounds(screen, displays_.space());
}

Rect DisplayLookup::displayBounds(const platform::DisplayScreen& screen, const platform::DesktopSpace& space)
{
    // The converter is built from the given space, so a caller looping over screens can read the
    // space once and pass it in.
    const auto converter = vantrel::core::DisplayCoordinateConverter::of(space);
    return converter.axFrame(Rect(screen.frame.x, screen.frame.y, screen.frame.width, screen.frame.height));
}

// The displays are read once: every question to them is a trip to the
// display server.
std::optional<Rect> DisplayLookup::displayBounds(Point containing) const
{
    const auto screens = displays_.screens();
    const auto space = displays_.space();
    for (const auto& screen : screens) {
        const Rect bounds = displayBounds(screen, space);
        // Where displays overlap, as mirrored ones do, the earlier one in the list wins.
        if (bounds.contains(containing))
            return bounds;
    }
    return std::nullopt;
}

std::optional<Rect> DisplayLookup::referenceDisplayBounds(const std::vector<WindowCandidate>& candidates) const
{
    for (const auto& candidate : candidates) {
        if (candidate.record.isFrontmost) {
            // A centre that lies on no display, as with a window dragged mostly off the desktop,
            // falls through to the pointer.
            if (auto bounds = displayBounds(candidate.bounds.center()))
                return bounds;
            // Only the first frontmost candidate counts; later windows of the same application are
            // not tried.
            break;
        }
    }
    if (const auto pointer = pointer_.location()) {
        if (auto bounds = displayBounds(Point{pointer->x, pointer->y}))
            return bounds;
    }
    if (const auto main = displays_.mainScreen())
        return displayBounds(*main);
    // Reached only without a main display. With no displays at all the answer is nothing, and the
    // inventory then limits its list to none.
    const auto screens = displays_.screens();
    if (screens.empty())
        return std::nullopt;
    return displayBounds(screens.front());
}

std::optional<std::string> DisplayLookup::displayIDString(const platform::DisplayScreen& screen)
{
    if (!screen.id)
        return std::nullopt;
    return std::to_string(*screen.id);
}

} // namespace tervalin::window_agent
