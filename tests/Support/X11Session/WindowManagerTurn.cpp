// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowManagerTurn.h"

#include "Platform/X11/X11Properties.h"

#include <xcb/xcb.h>

namespace tervalin::testing {

bool windowManagerCaughtUp(const X11Session& session, std::chrono::milliseconds limit, WaitSite site)
{
    platform::X11Connection& connection = *session.connection();
    xcb_connection_t* c = connection.get();
    // A window of its own, never mapped: nothing on the screen changes, and
    // no earlier answer can be taken for this one.
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, connection.root(), -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = probe;
    request.type = connection.atoms().get("_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(c, 0, connection.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(c);
    const platform::X11Properties properties(connection);
    const bool answered =
        eventually([&] { return properties.cardinals(probe, "_NET_FRAME_EXTENTS").has_value(); }, limit, site);
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    return answered;
}

} // namespace tervalin::testing
