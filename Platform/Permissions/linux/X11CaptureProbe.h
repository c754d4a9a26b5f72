#pragma once

#include <string>

#include <xcb/xcb.h>

namespace platform {

// Whether the X display `displayName` (empty: the one DISPLAY names) accepts
// a connection and hands out the pixels of its root window: a get-image of a
// 1x1 area at the origin must succeed. On X11 that is all screen capture
// needs, so it is what "screen capture granted" means there. Opens and closes
// a connection of its own on every call.
bool x11DisplayAllowsCapture(const std::string& displayName);

// The same question on a connection that is open already.
bool x11RootAllowsCapture(xcb_connection_t* connection, xcb_window_t root);

} // namespace platform
