// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xcb.h>

namespace platform {

// Whether the X display hands out the pixels of the root window `root` on a
// connection that is open already: a get-image of a 1x1 area at the origin
// must succeed. On X11 that is all screen capture needs, so it is what
// "screen capture granted" means there. Waits for the server's answer; to
// ask without waiting, see X11CaptureWatch.
bool x11RootAllowsCapture(xcb_connection_t* connection, xcb_window_t root);

} // namespace platform
