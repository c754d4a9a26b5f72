// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

// Keeps an X11 window out of the taskbar and the pager, or lets it back in,
// through the window manager's _NET_WM_STATE. Sets the state property (read
// by the window manager when it takes a window on) and sends the request it
// answers for windows it already manages, so the state holds either way.
// Works on a connection of its own to the display that DISPLAY names; does
// nothing when there is none.
class X11TaskbarState {
public:
    X11TaskbarState();
    ~X11TaskbarState();
    X11TaskbarState(const X11TaskbarState&) = delete;
    X11TaskbarState& operator=(const X11TaskbarState&) = delete;

    // Waits on the server (reads the state and makes sure the server has the
    // new one), so it is never called on the main thread.
    void setSkipsTaskbar(std::uint32_t window, bool skips);
    // The same for a window of this application that the toolkit is about
    // to map (from its show event), without waiting on the server: the
    // state is written on the toolkit's own connection, where it lands
    // before the toolkit reads and merges the state as it maps the window.
    // The window manager has cleared the state of a window it let go, so
    // nobody else's state is lost.
    void setSkipsTaskbarBeforeMap(std::uint32_t window);

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

} // namespace platform
