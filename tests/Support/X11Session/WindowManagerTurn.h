// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "X11Session.h"

#include <chrono>

namespace tervalin::testing {

// Waits until the window manager has carried out every request that the
// server passed it before this call: it is asked for the frame extents of a
// window of the test's own, which it answers in its turn, after what came
// before. A request another program made (an activation, a map) has then
// had its effect, so a state read afterwards says what that request did, or
// that it never came. False when no answer came within `limit`. `site`:
// where the caller waits.
bool windowManagerCaughtUp(const X11Session& session, std::chrono::milliseconds limit = X11Session::startLimit,
                           WaitSite site = {});

} // namespace tervalin::testing
