// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/X11/X11AtomCache.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace platform {

struct X11WindowClass;

// One property value as the server hands it over, and its typed readings.
// Each reading answers nothing when the value has another type or format.
struct X11PropertyValue {
    xcb_atom_t type = XCB_ATOM_NONE;
    std::uint8_t format = 0;
    std::string bytes;

    // Nothing for a reply that says the property does not exist.
    static std::optional<X11PropertyValue> from(const xcb_get_property_reply_t* reply);

    // 32-bit items of the type (an atom: "CARDINAL", "WINDOW", "ATOM").
    std::optional<std::vector<std::uint32_t>> values(xcb_atom_t wantedType) const;
    // UTF8_STRING as it is, or STRING (Latin-1) converted, both as UTF-8.
    std::optional<std::string> text(xcb_atom_t utf8String) const;
    std::optional<X11WindowClass> windowClass() const;
};

// Longer values are cut; no property the system reads comes near.
constexpr std::uint32_t x11PropertyReadLength = 1 << 20;

std::string latin1ToUtf8(std::string_view latin1);

} // namespace platform
