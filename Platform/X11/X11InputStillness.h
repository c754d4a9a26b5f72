// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <xcb/xcb.h>

namespace platform {

// The keyboard and the pointer held still while the server works through a
// batch of requests, without any window hearing of it: a synchronous grab
// of the pointer, and of the keyboard with it, on the innermost window the
// pointer is in. A grab on any other window would tell the windows between
// that the pointer left them; a grab of the keyboard would tell the focused
// window that it lost the focus and got it back. A key or a motion the
// server reads meanwhile waits, nothing lost, and once the grab is let go of
// it meets what stands then, as if it came just after the batch. While
// another program holds the pointer, nothing stands still.

// The innermost window the pointer is in, and the modifiers held.
struct X11PointerPlace {
    xcb_window_t window = XCB_NONE;
    std::uint16_t modifiers = 0;
};

// Asked window by window from the root down (a round trip each), as the
// server finds it for the pointer's events.
X11PointerPlace x11PointerPlace(xcb_connection_t* connection, xcb_window_t root);

// Queues the grab that holds the input still on `window` (the place's), its
// answer unread; nothing is flushed.
void x11HoldInputStill(xcb_connection_t* connection, xcb_window_t window);

// Queues its end: what waited goes on.
void x11LetInputGo(xcb_connection_t* connection);

} // namespace platform
