// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/X11OwnConnection.h"

#include "Platform/X11/X11Connect.h"

#include <cstdlib>

namespace platform {

// Opens a separate xcb connection, steps to the root of its default screen, and looks up atoms on
// it with one blocking round trip each. The destructor closes the connection.
std::unique_ptr<X11OwnConnection> X11OwnConnection::open()
{
    int screenNumber = 0;
    xcb_connection_t* xcb = x11Connect(nullptr, &screenNumber);
    // A failed attempt still yields a connection object, which has to be disconnected before
    // returning nothing.
    if (xcb_connection_has_error(xcb) != 0) {
        xcb_disconnect(xcb);
        return nullptr;
    }
    auto connection = std::make_unique<X11OwnConnection>();
    connection->xcb = xcb;
    connection->screenNumber = screenNumber;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(xcb));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    connection->root = screens.data->root;
    return connection;
}

X11OwnConnection::~X11OwnConnection()
{
    if (xcb != nullptr)
        xcb_disconnect(xcb);
}

xcb_atom_t X11OwnConnection::atom(const std::string& name) const
{
    // The 0 is only_if_exists: a name the server does not know yet is created, not reported as
    // missing.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(xcb, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(xcb, cookie, nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : 0;
    std::free(reply);
    return result;
}

} // namespace platform
