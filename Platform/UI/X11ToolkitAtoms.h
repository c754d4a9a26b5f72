// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {

// Atoms asked for by name on the toolkit's connection without waiting for
// the server: the questions go out as it is made, and the answers are taken
// in once the toolkit's own thread has read them off the connection. Main
// thread only.
class X11ToolkitAtoms {
public:
    X11ToolkitAtoms(xcb_connection_t* connection, const std::vector<std::string>& names);

    // Every atom, in the order named, once all the answers are in; nothing
    // before that, or when the server refused one.
    std::optional<std::vector<xcb_atom_t>> known();

private:
    xcb_connection_t* const connection_;
    std::vector<unsigned int> questions_;
    std::vector<bool> answered_;
    std::vector<xcb_atom_t> atoms_;
};

} // namespace platform
