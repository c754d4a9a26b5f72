// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Capture/x11/X11WindowStills.h"

namespace platform {

// Asks for redirection once, at construction, and keeps the outcome: without it a capture returns
// a reason and never tries a grab. `connection` must not be null, since it is dereferenced here.
X11WindowStills::X11WindowStills(std::shared_ptr<X11Connection> connection)
    : pixels_(connection), redirected_(X11WindowPixels::redirectTopLevelWindows(*connection))
{
}

WindowStills::Still X11WindowStills::capture(std::uint32_t windowID)
{
    if (!redirected_)
        return std::string("the X server has no Composite extension");
    auto grabbed = pixels_.grab(windowID);
    if (auto* error = std::get_if<std::string>(&grabbed))
        return std::move(*error);
    return std::move(std::get<CapturedImage>(grabbed));
}

} // namespace platform
