// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClientTurn.h"

#include <atomic>
#include <cstdlib>

namespace tervalin::testing {

bool clientCaughtUp(const X11Session& session, xcb_window_t window, std::chrono::milliseconds limit, WaitSite site)
{
    // A connection of its own, which no other part of the test reads: the
    // answer goes to the root window, to whoever listens there (Qt sends it
    // for structure, GTK for substructure notifications).
    const auto connection = platform::X11Connection::open(session.display());
    connection->selectEvents(connection->root(),
                             XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    connection->sync();
    // Each ping its own stamp, so that no answer to another ping passes for
    // this one's.
    static std::atomic<std::uint32_t> pings{0};
    const std::uint32_t stamp = 0x54000000u + ++pings;
    const xcb_atom_t protocols = connection->atoms().get("WM_PROTOCOLS");
    const xcb_atom_t ping = connection->atoms().get("_NET_WM_PING");
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = protocols;
    request.data.data32[0] = ping;
    request.data.data32[1] = stamp;
    request.data.data32[2] = window;
    xcb_send_event(connection->get(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&request));
    connection->flush();
    return eventually(
        [&] {
            bool answered = false;
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection->get())) {
                if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                    const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event);
                    answered = answered
                            || (answer->type == protocols && answer->data.data32[0] == ping
                                && answer->data.data32[1] == stamp && answer->data.data32[2] == window);
                }
                std::free(event);
            }
            return answered;
        },
        limit, site);
}

void askToSettle(const X11Session& session, xcb_window_t window)
{
    platform::X11Connection& connection = *session.connection();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = connection.atoms().get("_TERVALIN_SETTLE");
    xcb_send_event(connection.get(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    connection.flush();
}

} // namespace tervalin::testing
