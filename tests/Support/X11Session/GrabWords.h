// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <xcb/xcb.h>

namespace tervalin::testing {

// Whether the focus moving for a grab counts: a window manager's chord takes
// the focus for as long as it is held, as any window manager's does, so a
// test that presses one hears it whatever our grabs do.
enum class FocusOfGrabs { heard, passedOver };

// The words of every grab of the pointer or the keyboard, or of its end,
// that a client's windows heard since the last call (" enter", " leave",
// " focus-in", " focus-out"), and none of the window manager's other doings;
// it reads every event in the connection's queue. Empty: no window saw a
// grab. Make a round trip first, so that all the server sent is in.
std::string grabWordsHeard(xcb_connection_t* connection, FocusOfGrabs focus = FocusOfGrabs::heard);

} // namespace tervalin::testing
