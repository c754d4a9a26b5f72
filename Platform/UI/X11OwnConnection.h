// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <string>

namespace platform {

// A connection of its own to the display that DISPLAY names, for a helper
// that sends the window manager a few requests without going through the
// toolkit's connection: the screen's root and atoms by name.
struct X11OwnConnection {
    xcb_connection_t* xcb = nullptr;
    xcb_window_t root = 0;
    int screenNumber = 0;

    // Nothing when the display does not answer.
    static std::unique_ptr<X11OwnConnection> open();
    ~X11OwnConnection();

    // 0 when the server does not answer.
    xcb_atom_t atom(const std::string& name) const;
};

} // namespace platform
