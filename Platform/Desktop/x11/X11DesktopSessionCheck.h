// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DesktopSessionCheck.h"

#include <string>

namespace platform {

// Asks the display on a connection of its own, opened for each check, so
// that announcing XInput 2.2 changes nothing for the process's other
// connections and a display that went away reads as no X11 session.
class X11DesktopSessionCheck final : public DesktopSessionCheck {
public:
    // `sessionType` and `waylandDisplay` as XDG_SESSION_TYPE and
    // WAYLAND_DISPLAY say; `displayName` empty: the display DISPLAY names.
    X11DesktopSessionCheck(std::string displayName, std::string sessionType, std::string waylandDisplay)
        : displayName_(std::move(displayName)), sessionType_(std::move(sessionType)),
          waylandDisplay_(std::move(waylandDisplay))
    {
    }

    DesktopSessionFacts check() const override;

private:
    std::string displayName_;
    std::string sessionType_;
    std::string waylandDisplay_;
};

} // namespace platform
