// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/X11SessionAbsence.h"

#include <cstdlib>

namespace platform {

// Judges a session by two texts, which the overload without parameters takes from the environment.
std::optional<std::string> x11SessionAbsence(std::string_view sessionType, std::string_view display)
{
    // Tested first, so "wayland" with DISPLAY ":0" still gives a reason.
    if (sessionType == "wayland")
        return std::string("this is a Wayland session");
    if (display.empty())
        return std::string("no X display is set (DISPLAY is empty)");
    return std::nullopt;
}

std::optional<std::string> x11SessionAbsence()
{
    // A string_view must not be built from getenv's null, so unset reads as empty.
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string_view(value != nullptr ? value : "");
    };
    return x11SessionAbsence(variable("XDG_SESSION_TYPE"), variable("DISPLAY"));
}

} // namespace platform
