// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "X11Session.h"

#include <xcb/xcb.h>

#include <cstdint>

namespace tervalin::testing {

// A request to the window manager about `window` (the root: the desktop),
// as a pager makes it: a client message of that type with `first` and
// `second` as its first two values. Sent, not waited for.
void askWindowManager(X11Session& session, xcb_window_t window, const char* type, std::uint32_t first,
                      std::uint32_t second);
// Asks the window manager to close the window, as its close button does
// (_NET_CLOSE_WINDOW).
void closeWindow(X11Session& session, xcb_window_t window);
// Asks the window manager to activate the window, as a pager does
// (_NET_ACTIVE_WINDOW), which openbox always obeys.
void activateWindow(X11Session& session, xcb_window_t window);

} // namespace tervalin::testing
