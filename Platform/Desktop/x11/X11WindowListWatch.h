// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/WindowListWatch.h"
#include "Platform/Desktop/sim/SimObserverList.h"
#include "Platform/X11/X11Connection.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include <xcb/xcb.h>

namespace platform {

class X11EventPump;

// The X server's word that the window list changed: the window manager's
// _NET_CLIENT_LIST, _NET_CLIENT_LIST_STACKING, _NET_ACTIVE_WINDOW and
// _NET_CURRENT_DESKTOP on the root window, a frame (a child of the root
// that is not override-redirect) mapped or unmapped, and WM_STATE,
// _NET_WM_STATE and _NET_WM_DESKTOP of every listed window (which change
// as a window is minimised, restored, maximised, shaded or sent to another
// desktop). A listed window's details come from its own events:
// _NET_WM_NAME and WM_NAME for its title, and ConfigureNotify for its
// position and size (the window manager sends one for a move, the server
// one for a resize), and from its frame's ConfigureNotify, for a window
// manager that moves only the frame. Works on a connection of its own,
// whose event thread also follows the list as it changes, and tells of a
// new list only once it hears its new windows; without a connection it
// announces nothing.
class X11WindowListWatch final : public WindowListWatch {
public:
    // The display of that name; empty: the one DISPLAY names.
    explicit X11WindowListWatch(const std::string& displayName = {});
    ~X11WindowListWatch() override;
    X11WindowListWatch(const X11WindowListWatch&) = delete;
    X11WindowListWatch& operator=(const X11WindowListWatch&) = delete;

    bool isConnected() const { return connection_ != nullptr; }
    Subscription observeWindowListChanges(std::shared_ptr<Queue> queue, std::function<void()> handler) override;
    Subscription observeWindowDetailChanges(std::shared_ptr<Queue> queue, std::function<void()> handler) override;

private:
    void handle(const xcb_generic_event_t& event);
    // On the event thread: a child of the root mapped, unmapped or gone.
    void frameMappingChanged(const xcb_generic_event_t& event);
    // On the event thread: hears the state of every window listed now;
    // true when that began for a window, whose events are in force once it
    // returns.
    bool followListedWindows();

    std::shared_ptr<X11Connection> connection_;
    std::unique_ptr<X11EventPump> pump_;
    Subscription pumpSubscription_;
    std::set<xcb_atom_t> rootProperties_;
    std::set<xcb_atom_t> windowProperties_;
    std::set<xcb_atom_t> titleProperties_;
    xcb_atom_t clientList_ = XCB_ATOM_NONE;
    // The event thread's own.
    std::set<xcb_window_t> followed_;
    // The override-redirect children of the root mapped now, whose
    // unmapping is no frame's.
    std::set<xcb_window_t> overrideRedirect_;
    SimObserverList<> observers_;
    SimObserverList<> detailObservers_;
};

} // namespace platform
