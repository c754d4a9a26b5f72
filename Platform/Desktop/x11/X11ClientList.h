// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Properties.h"
#include "Platform/X11/X11PropertyBatch.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <xcb/xcb.h>

namespace platform {

// The windows a window manager manages, and what it says about itself.
//
// Under an EWMH window manager the clients are _NET_CLIENT_LIST_STACKING
// (bottom to top, reversed here). Under one without EWMH they are the
// windows that carry ICCCM's WM_STATE, found at the top of the window tree
// or one level down inside their frames, in the server's stacking order.
// Every member may be called from any thread.
class X11ClientList {
public:
    explicit X11ClientList(std::shared_ptr<X11Connection> connection);

    const std::shared_ptr<X11Connection>& connection() const { return connection_; }

    // Every client window, the topmost first.
    std::vector<xcb_window_t> frontToBack() const;
    // Every client window, the one mapped first first (_NET_CLIENT_LIST).
    std::vector<xcb_window_t> inMappingOrder() const;
    // Whether an EWMH window manager runs: the root names a check window
    // that names itself.
    bool hasEwmhWindowManager() const;
    // Whether the window manager announces this hint in _NET_SUPPORTED.
    bool supports(std::string_view atomName) const;
    // _NET_ACTIVE_WINDOW; nothing when no window is active.
    std::optional<xcb_window_t> activeWindow() const;
    // The same question sent in the caller's `batch` (see
    // askCurrentDesktop()).
    std::size_t askActiveWindow(X11PropertyBatch& batch) const;
    std::optional<xcb_window_t> activeWindowIn(X11PropertyBatch& batch, std::size_t asked) const;
    // _NET_CURRENT_DESKTOP; nothing without virtual desktops.
    std::optional<std::uint32_t> currentDesktop() const;
    // The same question sent with the caller's other questions in `batch`,
    // so that it costs no wait of its own; its answer is read with
    // currentDesktopIn() from the index this returns.
    std::size_t askCurrentDesktop(X11PropertyBatch& batch) const;
    std::optional<std::uint32_t> currentDesktopIn(X11PropertyBatch& batch, std::size_t asked) const;

    // The child of the root that holds the window: its window manager's
    // frame, or the window itself when it has none. None when it is gone.
    static xcb_window_t topLevelOf(X11Connection& connection, xcb_window_t window);

private:
    std::vector<xcb_window_t> managedByIcccm() const;

    const std::shared_ptr<X11Connection> connection_;
    const X11Properties properties_;
};

} // namespace platform
