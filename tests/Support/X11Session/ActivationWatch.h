// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "X11Session.h"

#include "Platform/X11/X11Connection.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::testing {

// What the window manager is asked to make active (_NET_ACTIVE_WINDOW), as
// another client that listens on the root hears of it, and the server's
// time. A request is heard whoever makes it; the window manager's own moves
// of the focus are none.
class ActivationWatch {
public:
    struct Request {
        xcb_window_t window = XCB_WINDOW_NONE;
        std::uint32_t source = 0;
        xcb_timestamp_t time = XCB_CURRENT_TIME;
    };

    explicit ActivationWatch(const std::string& display);

    // The server's time now: that of the notice of a change of nothing on
    // a window of the watch's own. None when no notice came.
    std::optional<xcb_timestamp_t> serverTime(WaitSite site = {});
    // The requests heard of so far to make `window` active.
    std::vector<Request> requestsFor(xcb_window_t window);

private:
    void hear();

    std::shared_ptr<platform::X11Connection> connection_;
    xcb_atom_t activeWindow_ = XCB_ATOM_NONE;
    xcb_window_t clock_ = XCB_WINDOW_NONE;
    std::optional<xcb_timestamp_t> noticed_;
    std::vector<Request> requests_;
};

} // namespace tervalin::testing
