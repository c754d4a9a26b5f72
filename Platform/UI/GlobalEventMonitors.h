// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Subscription.h"

#include <cstdint>
#include <functional>

namespace platform {

// Monitors of the user's presses anywhere on the desktop, for a panel of our
// own that closes on Escape or on a click elsewhere: every mouse button
// pressed and every key pressed, whichever program's window receives it.
// They only watch: an event goes on to its window whatever they do, and
// keys typed into other programs are told by their key code alone.
//
// Handlers run on the main queue, after the press (never inside its
// delivery), and never after their subscription has ended. Added and
// removed on the main thread.
class GlobalEventMonitors {
public:
    // A button went down; where the pointer is now tells where.
    using MouseDownHandler = std::function<void()>;
    // A key went down: the virtual key code of its position.
    using KeyDownHandler = std::function<void(std::uint16_t keyCode)>;

    virtual ~GlobalEventMonitors() = default;

    // The monitor lasts as long as the subscription; an empty subscription
    // means the desktop lets no such monitor be installed.
    [[nodiscard]] virtual Subscription addMouseDownMonitor(MouseDownHandler handler) = 0;
    [[nodiscard]] virtual Subscription addKeyDownMonitor(KeyDownHandler handler) = 0;
};

} // namespace platform
