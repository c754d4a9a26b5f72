// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Subscription.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Reply.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <xcb/xcb.h>

namespace platform {

// The one reader of a connection's events: a thread of its own takes every
// event off the connection, in the server's order, and hands it to each
// subscriber on that thread. Subscribers pick what is theirs, keep their
// work short and move anything slow to a queue of their own, since every
// other subscriber of the display waits meanwhile. Errors of requests whose
// replies nobody waits for arrive as events too (response_type 0).
class X11EventPump {
public:
    using Handler = std::function<void(const xcb_generic_event_t& event)>;

    // Starts the thread.
    explicit X11EventPump(std::shared_ptr<X11Connection> connection);
    // Ends the thread; no handler runs afterwards.
    ~X11EventPump();
    X11EventPump(const X11EventPump&) = delete;
    X11EventPump& operator=(const X11EventPump&) = delete;

    const std::shared_ptr<X11Connection>& connection() const noexcept { return connection_; }

    // `handler` gets every event from now on; `lost`, when given, is called
    // once if the connection breaks (on the subscribing thread, before
    // subscribe returns, when it broke before). Both stop when the
    // subscription ends: once cancel() has returned neither runs, except
    // that a handler may cancel its own subscription while it runs.
    [[nodiscard]] Subscription subscribe(Handler handler, std::function<void()> lost = {});

    bool isPumpThread() const noexcept { return std::this_thread::get_id() == thread_.get_id(); }

    // For a handler, on the pump's thread: the server's next event is due
    // within `span`, so the thread looks for it until then instead of
    // sleeping.
    void lingerFor(std::chrono::microseconds span);

private:
    struct Entry;
    struct Registry;

    void run();
    X11Reply<xcb_generic_event_t> next(xcb_connection_t* connection);

    const std::shared_ptr<X11Connection> connection_;
    // Subscriptions may outlive the pump; they hold the registry weakly.
    const std::shared_ptr<Registry> registry_;
    xcb_window_t wakeWindow_ = XCB_WINDOW_NONE;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> broken_{false};
    std::chrono::steady_clock::time_point lingerUntil_; // pump thread only
    std::thread thread_;
};

} // namespace platform
