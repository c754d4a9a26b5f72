// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DisplayList.h"
#include "Platform/Desktop/WindowServerList.h"
#include "Platform/Input/PointerControl.h"
#include "VantrelCore/Geometry/Rect.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tervalin::window_agent {

// Between the two spaces the agent works in: screen space (y up, turned over
// as the display list's DesktopSpace says), where displays, zones and the agent's
// panels are laid out, and the desktop's own coordinates (origin top left,
// y down), where the window server, the pointer and the toolkit that draws
// the panels place things.

// The pointer in screen space; nothing when the desktop cannot tell.
std::optional<vantrel::core::Point> pointerInScreenSpace(const platform::PointerControl& pointer,
                                                         const platform::DisplayList& displays);

// Where a panel laid out at `frame` in screen space goes on the desktop.
vantrel::core::Rect panelGeometry(const vantrel::core::Rect& frame, const platform::DisplayList& displays);

// The numbered display whose number in decimal is `displayID`.
std::optional<platform::DisplayScreen> screenNamed(const std::string& displayID,
                                                   const platform::DisplayList& displays);

// Every window the window server lists, on screen or not, with its bounds
// as the server has them (in the desktop's coordinates).
std::map<std::uint32_t, vantrel::core::Rect> windowServerBounds(const platform::WindowServerList& server);

} // namespace tervalin::window_agent
