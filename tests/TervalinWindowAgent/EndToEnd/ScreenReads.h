// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "X11SessionState.h"

#include "Platform/X11/X11Connection.h"

#include <cstdint>
#include <vector>

#include <sys/types.h>
#include <xcb/xcb.h>

namespace tervalin::window_agent::testing {

using tervalin::testing::X11Rect;

// The process's top-level windows that are drawn now (a program's panels),
// found through the window tree and their _NET_WM_PID.
std::vector<xcb_window_t> drawnWindowsOf(platform::X11Connection& connection, pid_t process);

// How many of the window's pixels, as the screen shows them, are within a
// few steps of the colour (0xRRGGBB) on every channel.
int pixelsOfColour(platform::X11Connection& connection, xcb_window_t window, std::uint32_t colour);

} // namespace tervalin::window_agent::testing
