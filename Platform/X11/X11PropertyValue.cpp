// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/X11/X11PropertyValue.h"

#include "Platform/X11/X11Properties.h"

#include <cstring>

namespace platform {

// Turns a property reply into a value that owns its bytes, and reads those bytes as 32-bit items,
// text or a window class. `from` copies out of the reply, so the caller may free it afterwards.
// Readings check format and type before touching the bytes, and Latin-1 text passes through
// latin1ToUtf8.
std::string latin1ToUtf8(std::string_view latin1)
{
    std::string utf8;
    utf8.reserve(latin1.size());
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            utf8.push_back(static_cast<char>(c));
        } else {
            // Latin-1 bytes are the code points up to U+00FF, so two UTF-8 bytes suffice: 0xE9
            // becomes 0xC3 0xA9.
            utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return utf8;
}

std::optional<X11PropertyValue> X11PropertyValue::from(const xcb_get_property_reply_t* reply)
{
    if (reply == nullptr || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    X11PropertyValue value;
    value.type = reply->type;
    value.format = reply->format;
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply));
    value.bytes.assign(static_cast<const char*>(xcb_get_property_value(reply)), length);
    return value;
}

std::optional<std::vector<std::uint32_t>> X11PropertyValue::values(xcb_atom_t wantedType) const
{
    if (format != 32 || type != wantedType)
        return std::nullopt;
    // The division drops an incomplete last item: 10 bytes would give two items.
    std::vector<std::uint32_t> items(bytes.size() / sizeof(std::uint32_t));
    if (!items.empty())
        std::memcpy(items.data(), bytes.data(), items.size() * sizeof(std::uint32_t));
    return items;
}

std::optional<std::string> X11PropertyValue::text(xcb_atom_t utf8String) const
{
    if (format != 8)
        return std::nullopt;
    if (type == utf8String)
        return bytes;
    if (type == XCB_ATOM_STRING)
        return latin1ToUtf8(bytes);
    return std::nullopt;
}

std::optional<X11WindowClass> X11PropertyValue::windowClass() const
{
    if (format != 8 || type != XCB_ATOM_STRING)
        return std::nullopt;
    // Two NUL-terminated strings; a missing terminator ends the value.
    const auto firstEnd = bytes.find('\0');
    X11WindowClass result;
    // Without a NUL, `firstEnd` is npos, so the whole value becomes the instance and the class
    // name stays empty.
    result.instance = latin1ToUtf8(std::string_view(bytes).substr(0, firstEnd));
    if (firstEnd != std::string::npos) {
        const auto rest = std::string_view(bytes).substr(firstEnd + 1);
        result.className = latin1ToUtf8(rest.substr(0, rest.find('\0')));
    }
    return result;
}

} // namespace platform
