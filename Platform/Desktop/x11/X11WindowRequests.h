// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/x11/X11ClientList.h"
#include "Platform/Desktop/x11/X11ClientWindow.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <functional>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

namespace platform {

// Requests to the window manager about client windows, sent as a pager
// sends them (EWMH source indication 2), so that they count as the user's
// own. Each returns false without sending anything when the window manager
// does not take that kind of request. The window manager carries them out
// in its own time: callers that need the result wait for it (waitUntil).
// Every member may be called from any thread.
class X11WindowRequests {
public:
    explicit X11WindowRequests(std::shared_ptr<X11ClientList> clients);

    const std::shared_ptr<X11ClientList>& clients() const { return clients_; }

    // Gives the window the focus and brings it to the front, restoring it
    // first when it is minimised (_NET_ACTIVE_WINDOW).
    bool activate(xcb_window_t window) const;
    // Activates it and waits, at most `limit`, until the window manager has
    // restored it and given it the focus: right after it was minimised it
    // may still be the active window for a moment, hidden all the same.
    // False only when the window manager does not take the request.
    bool activateAndWait(xcb_window_t window, const X11ClientReader& reader, Duration limit) const;
    // Minimises it (ICCCM's WM_CHANGE_STATE to the iconic state, which every
    // window manager takes).
    bool minimize(xcb_window_t window) const;
    // Asks its application to close it (_NET_CLOSE_WINDOW; without it,
    // WM_DELETE_WINDOW to a client that takes it).
    bool close(xcb_window_t window) const;
    // Moves its frame's top-left corner and/or gives its frame a size, as
    // the window is now (its decorations stay as they are), after taking it
    // out of the maximised and full-screen states that would pin it
    // (_NET_MOVERESIZE_WINDOW).
    bool moveResize(const X11ClientWindow& window, std::optional<X11WindowRect> frame, bool move, bool resize) const;

    // Polls `condition` every few milliseconds until it holds or `limit`
    // passes; whether it held.
    static bool waitUntil(const std::function<bool()>& condition, Duration limit);

private:
    void sendToRoot(xcb_window_t window, std::string_view type, std::uint32_t d0, std::uint32_t d1 = 0,
                    std::uint32_t d2 = 0, std::uint32_t d3 = 0, std::uint32_t d4 = 0) const;

    const std::shared_ptr<X11ClientList> clients_;
};

} // namespace platform
