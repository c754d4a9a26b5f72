// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Subscription.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11EventPump.h"

#include <functional>
#include <memory>

namespace platform {

// Hears that an X display went away: its server ended, or closed the
// connection. A process whose session that was has nothing left to serve;
// its other connections break at the same moment, each in its own thread.
// The watch keeps a connection of its own, which asks for no events, so its
// pump waits for nothing but the end. `lost` runs once, on the pump's
// thread (in the constructor when the display is gone already); never after
// the watch has gone.
class X11DisplayWatch {
public:
    X11DisplayWatch(std::shared_ptr<X11Connection> connection, std::function<void()> lost);
    X11DisplayWatch(const X11DisplayWatch&) = delete;
    X11DisplayWatch& operator=(const X11DisplayWatch&) = delete;

    const std::shared_ptr<X11Connection>& connection() const noexcept { return pump_.connection(); }

private:
    X11EventPump pump_;
    Subscription subscription_;
};

} // namespace platform
