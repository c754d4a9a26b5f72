// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xcb.h>

namespace platform {

// xcb_connect, one at a time in this process: libXau, which finds the
// display's authority for each new connection, keeps the name of its file
// in a buffer of its own that two first connections at once free and write
// under each other. Every connection of ours to an X display is opened
// through here.
xcb_connection_t* x11Connect(const char* displayName, int* screenNumber);

} // namespace platform
