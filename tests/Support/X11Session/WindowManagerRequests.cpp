// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowManagerRequests.h"

namespace tervalin::testing {

namespace {

// The source indication of a pager's request: the user's own.
constexpr std::uint32_t fromPager = 2;

} // namespace

void askWindowManager(X11Session& session, xcb_window_t window, const char* type, std::uint32_t first,
                      std::uint32_t second)
{
    platform::X11Connection& connection = *session.connection();
    // Zeroed, so the three data values not set below go out as 0.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = connection.atoms().get(type);
    event.data.data32[0] = first;
    event.data.data32[1] = second;
    // Goes to the root, where the window manager selects substructure redirect; `window` inside
    // the event only names the subject.
    xcb_send_event(connection.get(), 0, connection.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // Nothing here waits for a reply, so without this the event could stay in xcb's output buffer.
    xcb_flush(connection.get());
}

void closeWindow(X11Session& session, xcb_window_t window)
{
    askWindowManager(session, window, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, fromPager);
}

void activateWindow(X11Session& session, xcb_window_t window)
{
    // Source first, then time: the reverse of _NET_CLOSE_WINDOW, so the two calls' arguments must
    // not be aligned.
    askWindowManager(session, window, "_NET_ACTIVE_WINDOW", fromPager, XCB_CURRENT_TIME);
}

} // namespace tervalin::testing
