// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/X11/X11AtomCache.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include <xcb/xcb.h>

namespace platform {

class X11ReplyCache;

// One connection to an X display, shared by whatever uses that display in a
// process. xcb is thread-safe once the connection knows every extension
// the process uses, which open() sees to: every member may be called from
// any thread; only one reader may take events off it (see X11EventPump).
class X11Connection {
public:
    static constexpr Duration defaultConnectTimeout = std::chrono::seconds(5);

    // Connects to `displayName` (empty: the display DISPLAY names). Throws
    // X11Error when no display is named, when the display refuses or breaks
    // the connection, or when it does not complete the handshake within
    // `timeout`: a display that hangs must not hang its client.
    static std::shared_ptr<X11Connection> open(const std::string& displayName = {},
                                               Duration timeout = defaultConnectTimeout);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* get() const noexcept { return connection_; }
    // The display's name as it was opened (":3", "host:0.1").
    const std::string& displayName() const noexcept { return displayName_; }
    const xcb_screen_t& screen() const noexcept { return *screen_; }
    xcb_window_t root() const noexcept { return screen_->root; }
    X11AtomCache& atoms() noexcept { return atoms_; }

    // Whether the connection has broken (the server went away).
    bool hasError() const noexcept;
    void flush() const noexcept;
    // A round trip: true once the server has handled everything sent before.
    bool sync() const noexcept;
    // Adds to the events this connection hears of a window (an X client
    // has one event mask per window, so every part of the process that
    // wants some must add to it, never set it).
    void selectEvents(xcb_window_t window, std::uint32_t mask);

    // The answers that reads on this connection take instead of asking the
    // server again (see X11ReplyCache); none: every read asks. Given once,
    // before the connection is shared with other threads.
    void useReplyCache(std::shared_ptr<X11ReplyCache> cache) { replyCache_ = std::move(cache); }
    X11ReplyCache* replyCache() const noexcept { return replyCache_.get(); }

private:
    X11Connection(xcb_connection_t* connection, const xcb_screen_t* screen, std::string displayName);

    xcb_connection_t* const connection_;
    const xcb_screen_t* const screen_;
    const std::string displayName_;
    X11AtomCache atoms_;
    std::mutex eventMaskMutex_;
    std::shared_ptr<X11ReplyCache> replyCache_;
};

} // namespace platform
