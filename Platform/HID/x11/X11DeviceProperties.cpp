// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/HID/x11/X11DeviceProperties.h"

#include "Platform/X11/X11Reply.h"

#include <cstring>

namespace platform {

// Moves XInput 2 device properties between the server's 8, 16 or 32-bit items and a vector of
// 32-bit numbers. Reading turns the name into an atom, fetches the property and widens its items;
// writing packs them back at the given format and waits for the server's verdict. Both are round
// trips. FLOAT items travel as raw bits, which the two static helpers convert.
std::optional<X11DeviceProperty> X11DeviceProperties::read(xcb_input_device_id_t device, std::string_view name) const
{
    xcb_connection_t* c = connection_.get();
    const xcb_atom_t atom = connection_.atoms().get(name);
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    // The length counts 4-byte units, so at most 1024 bytes come back: 1024 items of 8 bits or 256
    // of 32. The 0 after the device keeps the property from being deleted by the read.
    auto reply = x11Reply(xcb_input_xi_get_property_reply(
        c, xcb_input_xi_get_property(c, device, 0, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
    // The server answers a missing property with type None, not with an error.
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    X11DeviceProperty property;
    property.type = connection_.atoms().name(reply->type);
    property.format = reply->format;
    const void* items = xcb_input_xi_get_property_items(reply.get());
    for (std::uint32_t index = 0; index < reply->num_items; ++index) {
        switch (reply->format) {
        case 8: property.items.push_back(static_cast<const std::uint8_t*>(items)[index]); break;
        case 16: property.items.push_back(static_cast<const std::uint16_t*>(items)[index]); break;
        case 32: property.items.push_back(static_cast<const std::uint32_t*>(items)[index]); break;
        default: return std::nullopt;
        }
    }
    return property;
}

// Replaces the whole property, so a caller that changes one item must pass the others as well.
// Three 16-bit items take 6 bytes and get a buffer of 8.
bool X11DeviceProperties::write(xcb_input_device_id_t device, std::string_view name,
                                const X11DeviceProperty& property) const
{
    xcb_connection_t* c = connection_.get();
    // Padded to whole 32-bit words: xcb reads the items that way.
    std::vector<std::uint8_t> bytes((property.items.size() * (property.format / 8) + 3) / 4 * 4);
    for (std::size_t index = 0; index < property.items.size(); ++index) {
        // Narrowing keeps the low bits: 0x1FF written at format 8 becomes 0xFF.
        const std::uint32_t item = property.items[index];
        switch (property.format) {
        case 8: bytes[index] = static_cast<std::uint8_t>(item); break;
        case 16: {
            const auto value = static_cast<std::uint16_t>(item);
            std::memcpy(&bytes[index * 2], &value, 2);
            break;
        }
        case 32: std::memcpy(&bytes[index * 4], &item, 4); break;
        default: return false;
        }
    }
    // The length sent is the number of items, without the padding.
    auto error = x11Check(c, xcb_input_xi_change_property_checked(
                                 c, device, XCB_PROP_MODE_REPLACE, property.format, connection_.atoms().get(name),
                                 connection_.atoms().get(property.type),
                                 static_cast<std::uint32_t>(property.items.size()), bytes.data()));
    return error == nullptr;
}

// Copies the bits without converting the number: 0x3F800000 gives 1.0. A cast would give
// 1065353216.0.
float X11DeviceProperties::asFloat(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint32_t X11DeviceProperties::floatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace platform
