// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/X11/X11Connection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <xcb/xinput.h>

namespace platform {

// One XInput 2 device property as the server holds it: its type's atom
// name, its item format (8, 16 or 32 bits) and its items.
struct X11DeviceProperty {
    std::string type;
    std::uint8_t format = 0;
    std::vector<std::uint32_t> items; // 32-bit items as they are (FLOAT bits too)
};

// Reads and writes XInput 2 device properties by name.
class X11DeviceProperties {
public:
    explicit X11DeviceProperties(X11Connection& connection) : connection_(connection) {}

    // Nothing when the device or the property does not exist.
    std::optional<X11DeviceProperty> read(xcb_input_device_id_t device, std::string_view name) const;
    // Whether the server took it.
    bool write(xcb_input_device_id_t device, std::string_view name, const X11DeviceProperty& property) const;

    static float asFloat(std::uint32_t bits);
    static std::uint32_t floatBits(float value);

private:
    X11Connection& connection_;
};

} // namespace platform
