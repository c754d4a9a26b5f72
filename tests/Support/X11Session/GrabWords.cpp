// SPDX-License-Identifier: GPL-3.0-or-later
#include "GrabWords.h"

#include "Platform/X11/X11Reply.h"

namespace tervalin::testing {

// Empties the connection's event queue and keeps, in order, a word for each crossing or focus
// event whose mode ties it to a grab.
std::string grabWordsHeard(xcb_connection_t* connection, FocusOfGrabs focus)
{
    std::string words;
    while (const auto event = platform::x11Reply(xcb_poll_for_event(connection))) {
        // The top bit marks an event sent by another client and is no part of its type.
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == XCB_ENTER_NOTIFY || type == XCB_LEAVE_NOTIFY) {
            const auto& crossing = reinterpret_cast<const xcb_enter_notify_event_t&>(*event);
            // Normal mode is the pointer simply moving from window to window.
            if (crossing.mode != XCB_NOTIFY_MODE_NORMAL)
                words += type == XCB_ENTER_NOTIFY ? " enter" : " leave";
        } else if (focus == FocusOfGrabs::heard && (type == XCB_FOCUS_IN || type == XCB_FOCUS_OUT)) {
            const auto& moved = reinterpret_cast<const xcb_focus_in_event_t&>(*event);
            if (moved.mode == XCB_NOTIFY_MODE_GRAB || moved.mode == XCB_NOTIFY_MODE_UNGRAB)
                words += type == XCB_FOCUS_IN ? " focus-in" : " focus-out";
        }
    }
    return words;
}

} // namespace tervalin::testing
