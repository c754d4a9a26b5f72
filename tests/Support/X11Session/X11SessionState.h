// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Properties.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include <sys/types.h>

namespace tervalin::testing {

// A rectangle in root-window coordinates (origin top left, y down).
struct X11Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const X11Rect&) const = default;
};

// As failure messages show it: "(x, y) width x height".
inline std::ostream& operator<<(std::ostream& out, const X11Rect& rect)
{
    return out << "(" << rect.x << ", " << rect.y << ") " << rect.width << " x " << rect.height;
}

// What the X server and the window manager say about the session, read
// afresh on every call: the EWMH lists and states, window classes, titles,
// geometry with and without the frame, and the RandR monitors.
class X11SessionState {
public:
    explicit X11SessionState(platform::X11Connection& connection);

    std::optional<xcb_window_t> activeWindow() const;
    // The window the server gives the keyboard focus to (GetInputFocus). A
    // window manager moves it as it carries out a request and says so in
    // _NET_ACTIVE_WINDOW only later: once it has carried out a later request,
    // the focus shows what the earlier one did.
    std::optional<xcb_window_t> inputFocus() const;
    // Mapping order, oldest first.
    std::vector<xcb_window_t> clientList() const;
    // Stacking order, bottom first.
    std::vector<xcb_window_t> clientListStacking() const;
    // The atom names of _NET_WM_STATE ("_NET_WM_STATE_MAXIMIZED_VERT", ...).
    std::vector<std::string> wmState(xcb_window_t window) const;
    // ICCCM's WM_STATE of a client window: 1 normal, 3 iconic; none while
    // the window is withdrawn (the window manager no longer manages it).
    std::optional<std::uint32_t> icccmState(xcb_window_t window) const;
    // The virtual desktop a client window is on (_NET_WM_DESKTOP), and the
    // one on screen (_NET_CURRENT_DESKTOP), counted from 0.
    std::optional<std::uint32_t> desktopOf(xcb_window_t window) const;
    std::optional<std::uint32_t> currentDesktop() const;
    std::optional<platform::X11WindowClass> windowClass(xcb_window_t window) const;
    // _NET_WM_NAME, else WM_NAME.
    std::optional<std::string> title(xcb_window_t window) const;
    // The client area in root coordinates.
    std::optional<X11Rect> geometry(xcb_window_t window) const;
    // The client area grown by _NET_FRAME_EXTENTS: what the user sees.
    std::optional<X11Rect> frameGeometry(xcb_window_t window) const;
    // The first window of the client list with this WM_CLASS class.
    std::optional<xcb_window_t> findClient(const std::string& className) const;
    // RandR's monitors, the primary one first.
    std::vector<X11Rect> monitors() const;
    std::optional<X11Rect> primaryMonitor() const;
    // Whether the window and all its ancestors are mapped: it is on screen.
    bool isViewable(xcb_window_t window) const;
    // Whether some client holds the pointer grabbed. Asked with a grab of
    // our own at probeTime, which the server refuses either way, as held by
    // another client or as asked too late or too early: a look never takes
    // the pointer from a client that grabs it at that moment (a menu grabs
    // once, as it opens, and does not try again).
    bool pointerIsGrabbed() const;
    // The same for the keyboard.
    bool keyboardIsGrabbed() const;
    // A time long past, or, once the server's clock has gone round, yet to
    // come: never one a grab can be given at.
    static constexpr xcb_timestamp_t probeTime = 1;
    // Whether the server still holds a connection of this process. A killed
    // program's connection, and every grab it held, lasts until the server
    // has read the end of its socket, which can come after the process was
    // reaped.
    bool hasClientOfProcess(pid_t pid) const;
    // How many connections of this process the server holds.
    std::size_t clientCountOfProcess(pid_t pid) const;
    // The passive grabs the server keeps for the connections of this
    // process, as it counts its own records (the X resource extension): it
    // walks through those of a window at every key press it delivers there.
    unsigned passiveGrabsOfProcess(pid_t pid) const;
    // The windows the window manager manages for this process
    // (_NET_WM_PID) that are on screen now: a program's panels.
    std::vector<xcb_window_t> shownClientsOf(pid_t pid) const;
    // The windows on screen that bypass the window manager
    // (override-redirect): menus, tooltips, a window manager's own popups
    // such as openbox's window cycling list. Not the window manager's check
    // window, which openbox keeps mapped off screen.
    std::vector<xcb_window_t> shownPopups() const;
    // The colour the screen shows at this point now, 0xRRGGBB (none where
    // the point lies off the screen).
    std::optional<std::uint32_t> screenPixel(int x, int y) const;
    // What the screen shows in `area` now, 0xRRGGBB row by row, read from
    // the root window in bands of modest size; empty where the area does
    // not lie on the screen.
    std::vector<std::uint32_t> screenPixels(const X11Rect& area) const;

private:
    // The clients (their resource bases) the server holds for connections
    // of this process.
    std::vector<std::uint32_t> clientsOfProcess(pid_t pid) const;

    platform::X11Connection& connection_;
    platform::X11Properties properties_;
};

} // namespace tervalin::testing
