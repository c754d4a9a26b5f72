// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/X11/X11Connection.h"

#include <chrono>
#include <memory>
#include <optional>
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
    // How long the last mark taken away had stood, by the X server's times
    // of its setting and its deletion (not by when this watch heard of
    // them); none before one was heard of both.
    std::optional<std::chrono::milliseconds> lastStood();

private:
    void hear();

    std::shared_ptr<platform::X11Connection> connection_;
    xcb_atom_t mark_ = XCB_ATOM_NONE;
    bool marked_ = false;
    std::optional<xcb_timestamp_t> setAt_;
    std::optional<std::chrono::milliseconds> lastStood_;
};

} // namespace tervalin::testing
