// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// The Dock's own notifications, which open the system's window overviews:
// "com.apple.expose.awake" shows every window (Mission Control),
// "com.apple.expose.front.awake" the windows of the application in front.
// The Dock takes them through a call of its own that is not part of any
// public interface, so it is looked up by name on every use and may be
// missing. May be called from any thread.
class DockNotifications {
public:
    virtual ~DockNotifications() = default;

    // Sends `name` with `argument` to the Dock. False when the Dock's call
    // could not be found; then nothing is sent.
    virtual bool send(std::string_view name, std::int32_t argument) = 0;
};

} // namespace platform
