// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include <xcb/xcb.h>

namespace platform {

// XInput 2 as this connection speaks it. Its events arrive as generic
// events whose extension field is `majorOpcode`.
struct X11InputExtension {
    std::uint8_t majorOpcode = 0;
    std::uint16_t majorVersion = 0;
    std::uint16_t minorVersion = 0;
};

// Announces XInput 2.2 for this connection (from 2.1 on, raw events keep
// arriving while another client holds a grab) and answers what the server
// agreed to. Nothing when the server lacks the extension or offers less
// than 2.2.
std::optional<X11InputExtension> announceXInput2(xcb_connection_t* connection);

// Whether the server offers XTest, with which programs post input as if a
// device had sent it.
bool hasXTest(xcb_connection_t* connection);

} // namespace platform
