// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

// Keeps an X11 window out of the taskbar and the pager, or lets it back in,
// through the window manager's _NET_WM_STATE. Sets the state property (read
// by the window manager when it takes a window on) and sends the request it
// answers for windows it already manages, so the state holds either way.
// Works on a connection of its own to the display that DISPLAY names, made
// and used off the main thread, as both wait on the server; does nothing
// when there is none. A window the toolkit is about to map is marked by an
// X11TaskbarMark instead, which never waits.
class X11TaskbarState {
public:
    X11TaskbarState();
    ~X11TaskbarState();
    X11TaskbarState(const X11TaskbarState&) = delete;
    X11TaskbarState& operator=(const X11TaskbarState&) = delete;

    // Waits on the server (reads the state and makes sure the server has the
    // new one), so it is never called on the main thread.
    void setSkipsTaskbar(std::uint32_t window, bool skips);

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

} // namespace platform
