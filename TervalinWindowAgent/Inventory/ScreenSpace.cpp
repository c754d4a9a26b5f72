// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Inventory/ScreenSpace.h"

#include "TervalinWindowAgent/Inventory/DisplayLookup.h"
#include "TervalinWindowAgent/Inventory/WindowCandidate.h"

#include "VantrelCore/Geometry/DisplayCoordinateConverter.h"

namespace tervalin::window_agent {

using vantrel::core::DisplayCoordinateConverter;
using vantrel::core::Point;
using vantrel::core::Rect;

// Only y differs between the two spaces, so x passes through unchanged and y is turned over by the
// desktop space.
std::optional<Point> pointerInScreenSpace(const platform::PointerControl& pointer,
                                          const platform::DisplayList& displays)
{
    const auto location = pointer.location();
    if (!location)
        return std::nullopt;
    return Point{location->x, displays.space().flippedY(location->y)};
}

Rect panelGeometry(const Rect& frame, const platform::DisplayList& displays)
{
    // A rectangle goes through the converter as a whole, since turning the y axis over also swaps
    // which horizontal edge is the top one.
    return DisplayCoordinateConverter::of(displays.space()).axFrame(frame);
}

std::optional<platform::DisplayScreen> screenNamed(const std::string& displayID, const platform::DisplayList& displays)
{
    for (const auto& screen : displays.screens()) {
        // A display without a number yields nothing here, which equals no string, not even an
        // empty one.
        if (DisplayLookup::displayIDString(screen) == displayID)
            return screen;
    }
    return std::nullopt;
}

std::map<std::uint32_t, Rect> windowServerBounds(const platform::WindowServerList& server)
{
    // Only ids and bounds are wanted, so no application is looked up and no process is marked
    // frontmost. Entries that readWindowServerList passes over, such as those on other layers,
    // have no bounds in the result.
    const auto snapshot = readWindowServerList(
        server.copyWindowInfo(platform::WindowListOptions::excludeDesktopElements),
        [](pid_t) { return std::optional<platform::RunningApplication>(); }, std::nullopt);
    std::map<std::uint32_t, Rect> bounds;
    for (const auto* list : {&snapshot.onScreen, &snapshot.offScreen}) {
        // The on-screen list is read first, so its bounds stand if a number turns up in both.
        for (const auto& candidate : *list)
            bounds.emplace(candidate.record.windowID, candidate.bounds);
    }
    return bounds;
}

} // namespace tervalin::window_agent
