// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/Inventory/WindowCandidate.h"

#include "Platform/Desktop/DisplayList.h"
#include "Platform/Input/PointerControl.h"
#include "VantrelCore/Geometry/Rect.h"

#include <optional>
#include <string>
#include <vector>

namespace tervalin::window_agent {

// Where the displays are in the window server's coordinates (origin top left
// of the desktop, y down), the space of window bounds and of the pointer.
class DisplayLookup {
public:
    DisplayLookup(const platform::DisplayList& displays, const platform::PointerControl& pointer);

    vantrel::core::Rect displayBounds(const platform::DisplayScreen& screen) const;
    // The screen's bounds in a desktop space read already.
    static vantrel::core::Rect displayBounds(const platform::DisplayScreen& screen, const platform::DesktopSpace& space);
    // The first display, in the desktop's order, that holds the point.
    std::optional<vantrel::core::Rect> displayBounds(vantrel::core::Point containing) const;
    // The display a list limited to one display keeps to: the one holding the
    // centre of the first frontmost candidate, else the pointer's, else the
    // main one, else the first.
    std::optional<vantrel::core::Rect> referenceDisplayBounds(const std::vector<WindowCandidate>& candidates) const;
    // The display's number in decimal; nothing for a display without one.
    static std::optional<std::string> displayIDString(const platform::DisplayScreen& screen);

private:
    const platform::DisplayList& displays_;
    const platform::PointerControl& pointer_;
};

} // namespace tervalin::window_agent
