// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "X11Session.h"

#include <xcb/xcb.h>

#include <chrono>

namespace tervalin::testing {

// Waits until the program that made `window` has handled every event the
// server gave it before this call: the window is pinged (_NET_WM_PING), as a
// window manager pings it, and the program answers from its event loop in
// its turn, after the work that came before. The server carries out one
// program's requests in order, so everything the program asked of it before
// the answer has been carried out then: a window it mapped, a message it
// sent to another program. False when no answer came within `limit`, as
// from a window whose program does not take pings.
bool clientCaughtUp(const X11Session& session, xcb_window_t window,
                    std::chrono::milliseconds limit = X11Session::startLimit, WaitSite site = {});

// Sends `window` a message of type _TERVALIN_SETTLE on the session's
// connection, which a test client's SettleReport answers with "settled"
// once it has handled every event that came before it
// (tests/Support/SettleReport). Sent, not waited for.
void askToSettle(const X11Session& session, xcb_window_t window);

} // namespace tervalin::testing
