// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/X11/X11Connection.h"

#include <memory>
#include <string>

namespace tervalin::testing {

// The input agent's mark of a hold of the keyboard (on the root window), as
// another client hears of it: by the events its changes bring, which come
// also while a client holds the server and nobody's request is answered.
// Never makes a round trip after it is made.
class HoldMarkWatch {
public:
    explicit HoldMarkWatch(const std::string& display);

    // Whether the last change heard of set the mark.
    bool marked();

private:
    std::shared_ptr<platform::X11Connection> connection_;
    xcb_atom_t mark_ = XCB_ATOM_NONE;
    bool marked_ = false;
};

} // namespace tervalin::testing
