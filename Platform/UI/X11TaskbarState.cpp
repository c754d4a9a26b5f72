#include "Platform/UI/X11TaskbarState.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

struct X11TaskbarState::Connection {
    xcb_connection_t* xcb = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t state = 0;
    xcb_atom_t skipTaskbar = 0;
    xcb_atom_t skipPager = 0;

    xcb_atom_t atom(const char* name)
    {
        const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(xcb, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(xcb, cookie, nullptr);
        const xcb_atom_t result = reply != nullptr ? reply->atom : 0;
        std::free(reply);
        return result;
    }
};

X11TaskbarState::X11TaskbarState()
{
    int screenNumber = 0;
    xcb_connection_t* xcb = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(xcb) != 0) {
        xcb_disconnect(xcb);
        return;
    }
    auto connection = std::make_unique<Connection>();
    connection->xcb = xcb;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(xcb));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    connection->root = screens.data->root;
    connection->state = connection->atom("_NET_WM_STATE");
    connection->skipTaskbar = connection->atom("_NET_WM_STATE_SKIP_TASKBAR");
    connection->skipPager = connection->atom("_NET_WM_STATE_SKIP_PAGER");
    connection_ = std::move(connection);
}

X11TaskbarState::~X11TaskbarState()
{
    if (connection_)
        xcb_disconnect(connection_->xcb);
}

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
    xcb_flush(c.xcb);
}

} // namespace platform
