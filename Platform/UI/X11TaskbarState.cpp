// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/X11TaskbarState.h"

#include "Platform/UI/X11OwnConnection.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

struct X11TaskbarState::Connection {
    std::unique_ptr<X11OwnConnection> own;
    xcb_connection_t* xcb = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t state = 0;
    xcb_atom_t skipTaskbar = 0;
    xcb_atom_t skipPager = 0;
};

X11TaskbarState::X11TaskbarState()
{
    std::unique_ptr<X11OwnConnection> own = X11OwnConnection::open();
    if (!own)
        return;
    auto connection = std::make_unique<Connection>();
    connection->xcb = own->xcb;
    connection->root = own->root;
    connection->state = own->atom("_NET_WM_STATE");
    connection->skipTaskbar = own->atom("_NET_WM_STATE_SKIP_TASKBAR");
    connection->skipPager = own->atom("_NET_WM_STATE_SKIP_PAGER");
    connection->own = std::move(own);
    connection_ = std::move(connection);
}

X11TaskbarState::~X11TaskbarState() = default;

void X11TaskbarState::setSkipsTaskbar(std::uint32_t window, bool skips)
{
    if (!connection_ || window == 0)
        return;
    Connection& c = *connection_;

    // The property, keeping the states others set (Qt's own among them).
    std::vector<xcb_atom_t> states;
    const xcb_get_property_cookie_t cookie = xcb_get_property(c.xcb, 0, window, c.state, XCB_ATOM_ATOM, 0, 64);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c.xcb, cookie, nullptr)) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        states.assign(values, values + xcb_get_property_value_length(reply) / 4);
        std::free(reply);
    }
    std::erase_if(states, [&](xcb_atom_t atom) { return atom == c.skipTaskbar || atom == c.skipPager; });
    if (skips) {
        states.push_back(c.skipTaskbar);
        states.push_back(c.skipPager);
    }
    xcb_change_property(c.xcb, XCB_PROP_MODE_REPLACE, window, c.state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(states.size()), states.data());

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = c.state;
    message.data.data32[0] = skips ? 1 : 0; // add or remove
    message.data.data32[1] = c.skipTaskbar;
    message.data.data32[2] = c.skipPager;
    message.data.data32[3] = 1; // from an application
    xcb_send_event(c.xcb, 0, c.root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    // A round trip, so the server has the property before the caller goes
    // on: Qt reads and merges it from its own connection when it maps the
    // window, and without the wait that read can come first and drop ours.
    std::free(xcb_get_input_focus_reply(c.xcb, xcb_get_input_focus(c.xcb), nullptr));
}

} // namespace platform
