// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/X11WindowActivation.h"

#include "Platform/UI/X11OwnConnection.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {

struct X11WindowActivation::Connection {
    std::unique_ptr<X11OwnConnection> own;
    xcb_connection_t* xcb = nullptr;
    xcb_window_t root = 0;
    // Unmapped; its property changes give the server's time.
    xcb_window_t clock = 0;
    xcb_atom_t activeWindow = 0;
    xcb_atom_t timestamp = 0;
    xcb_atom_t compositor = 0;
};

X11WindowActivation::X11WindowActivation()
{
    std::unique_ptr<X11OwnConnection> own = X11OwnConnection::open();
    if (!own)
        return;
    auto connection = std::make_unique<Connection>();
    connection->xcb = own->xcb;
    connection->root = own->root;
    connection->activeWindow = own->atom("_NET_ACTIVE_WINDOW");
    connection->timestamp = own->atom("_TERVALIN_TIMESTAMP");
    connection->compositor = own->atom("_NET_WM_CM_S" + std::to_string(own->screenNumber));
    connection->clock = xcb_generate_id(own->xcb);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(own->xcb, XCB_COPY_FROM_PARENT, connection->clock, connection->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_flush(own->xcb);
    connection->own = std::move(own);
    connection_ = std::move(connection);
}

X11WindowActivation::~X11WindowActivation() = default;

std::uint32_t X11WindowActivation::serverTime()
{
    Connection& c = *connection_;
    xcb_change_property(c.xcb, XCB_PROP_MODE_APPEND, c.clock, c.timestamp, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c.xcb);
    // A server that does not answer soon (stopped, busy) must not hold the
    // main thread: "now" then lets the window manager decide.
    const auto deadline = std::chrono::steady_clock::now() + answerLimit;
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(c.xcb)) {
            const bool notice = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY
                                && reinterpret_cast<xcb_property_notify_event_t*>(event)->window == c.clock;
            const std::uint32_t time = notice ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
            std::free(event);
            if (notice)
                return time;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(c.xcb) != 0)
            return XCB_CURRENT_TIME;
        pollfd readable{xcb_get_file_descriptor(c.xcb), POLLIN, 0};
        ::poll(&readable, 1, static_cast<int>(left.count()));
    }
}

void X11WindowActivation::activate(std::uint32_t window)
{
    if (!connection_ || window == 0)
        return;
    Connection& c = *connection_;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = c.activeWindow;
    message.data.data32[0] = 2; // from a pager: honoured whatever the focus-stealing rules say
    message.data.data32[1] = serverTime();
    message.data.data32[2] = 0;
    xcb_send_event(c.xcb, 0, c.root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c.xcb);
}

bool X11WindowActivation::compositorRunning() const
{
    if (!connection_ || connection_->compositor == 0)
        return false;
    const Connection& c = *connection_;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(c.xcb, xcb_get_selection_owner(c.xcb, c.compositor), nullptr);
    const bool owned = reply != nullptr && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

} // namespace platform
