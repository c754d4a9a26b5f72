// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include <xcb/xcb.h>

class QByteArray;

namespace platform {

// A change of the keyboard's focus as the X server tells a window of it, out
// of what Qt hands a native event filter. The pointer's focus events say
// nothing of the keyboard's and are none.
struct X11FocusEvent {
    xcb_window_t window = XCB_WINDOW_NONE;
    bool in = false;
    std::uint8_t mode = 0;   // XCB_NOTIFY_MODE_*
    std::uint8_t detail = 0; // XCB_NOTIFY_DETAIL_*
};

std::optional<X11FocusEvent> x11FocusEvent(const QByteArray& eventType, const void* message);

} // namespace platform
