// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/X11FocusEvent.h"

#include <QByteArray>

namespace platform {

// Picks focus changes out of Qt's native event stream, giving nothing for other messages or for
// those with pointer detail.
std::optional<X11FocusEvent> x11FocusEvent(const QByteArray& eventType, const void* message)
{
    if (eventType != "xcb_generic_event_t")
        return std::nullopt;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events made with SendEvent.
    const std::uint8_t type = event->response_type & 0x7f;
    if (type != XCB_FOCUS_IN && type != XCB_FOCUS_OUT)
        return std::nullopt;
    // xcb gives focus-in and focus-out the same layout.
    const auto* focus = static_cast<const xcb_focus_in_event_t*>(message);
    if (focus->detail == XCB_NOTIFY_DETAIL_POINTER)
        return std::nullopt;
    return X11FocusEvent{focus->event, type == XCB_FOCUS_IN, focus->mode, focus->detail};
}

} // namespace platform
