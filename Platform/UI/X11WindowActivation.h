// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace platform {

// Makes one of our windows the active one the way a pager does: a
// _NET_ACTIVE_WINDOW request with source indication 2 and a fresh server
// timestamp. A request that arrives through another program (the input
// agent's hot key) carries no user time of ours, and the window manager's
// focus-stealing prevention would refuse a plain activation. Also tells
// whether a compositing manager runs. Works on a connection of its own to
// the display that DISPLAY names; does nothing when there is none.
class X11WindowActivation {
public:
    static constexpr std::chrono::milliseconds answerLimit{200};

    X11WindowActivation();
    ~X11WindowActivation();
    X11WindowActivation(const X11WindowActivation&) = delete;
    X11WindowActivation& operator=(const X11WindowActivation&) = delete;

    void activate(std::uint32_t window);
    // Someone owns the screen's _NET_WM_CM_S selection.
    bool compositorRunning() const;

private:
    // The server's time now: a property change on a window of our own,
    // read back from its notice.
    std::uint32_t serverTime();

    struct Connection;
    std::unique_ptr<Connection> connection_;
};

} // namespace platform
