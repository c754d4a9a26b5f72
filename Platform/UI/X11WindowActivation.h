// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// Makes a window the active one the way a pager does: a _NET_ACTIVE_WINDOW
// request with source indication 2 and the server's time of the request. A
// request that arrives through another program (the input agent's hot key)
// carries no user time of ours, and a window manager's focus-stealing
// prevention would refuse a plain activation. Also tells whether a
// compositing manager runs and, once asked to follow it, which window is
// active. Works on the toolkit's own connection and never waits on the X
// server, as the launcher opens and fades and the screenshot editor opens
// and closes under the user's key: the server's time comes with the notice
// of a change of nothing, and the request goes out once that notice is in;
// the compositing manager is followed through XFixes from the first making
// on, and the active window is asked for again at each change the server
// tells of and known once such a notice has followed the question. One such
// watch serves the whole process. Does nothing off X11. Main thread only.
class X11WindowActivation {
public:
    X11WindowActivation();

    // Sent once the server has answered what came before on the toolkit's
    // connection, a map of the window among it.
    void activate(std::uint32_t window);
    // From now on, for the whole process: activeWindow() tells it.
    void followActiveWindow();
    // The root's _NET_ACTIVE_WINDOW as far as the server has told yet;
    // none until its first answer after followActiveWindow() is in, and
    // while no window is active.
    std::optional<std::uint32_t> activeWindow() const;
    // Someone owns the screen's _NET_WM_CM_S selection, as far as the
    // server has told yet: none until its first answer is in.
    bool compositorRunning() const;
};

} // namespace platform
