// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/X11/X11Properties.h"

#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11ReplyCache.h"

namespace platform {

// Reads and writes window properties named by atom name. Each typed read goes through `read`,
// which tries the reply cache and otherwise waits for the server, and X11PropertyValue then checks
// type and format. Each setter ends in `write`, which replaces the whole property with a queued
// request, neither flushed nor checked here.
std::optional<X11PropertyValue> X11Properties::read(xcb_window_t window, std::string_view property) const
{
    const xcb_atom_t atom = connection_.atoms().get(property);
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    std::optional<std::uint64_t> ticket;
    if (auto* cache = connection_.replyCache()) {
        auto found = cache->property(window, atom);
        // The cached answer is an optional inside an optional: when a missing property was
        // remembered, `kept` is set but holds nothing, and that returns without a round trip.
        if (found.kept)
            return std::move(*found.kept);
        // The number is taken before the request goes out. If the cache has moved to a later
        // number by the time the reply is here, keepProperty drops the answer.
        ticket = found.ticket;
    }
    xcb_connection_t* c = connection_.get();
    // With any type accepted, the server sends the value along with its real type, which the typed
    // readings compare themselves. The length counts 32-bit units, so 1 << 20 allows 4 MiB.
    const auto cookie = xcb_get_property(c, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, x11PropertyReadLength);
    const auto reply = x11Reply(xcb_get_property_reply(c, cookie, nullptr));
    auto value = X11PropertyValue::from(reply.get());
    // A window gone gives no reply: nothing to keep.
    if (reply && ticket)
        connection_.replyCache()->keepProperty(*ticket, window, atom, value);
    return value;
}

std::optional<std::vector<std::uint32_t>> X11Properties::values(xcb_window_t window, std::string_view property,
                                                                std::string_view type) const
{
    auto raw = read(window, property);
    return raw ? raw->values(connection_.atoms().get(type)) : std::nullopt;
}

std::optional<std::vector<std::uint32_t>> X11Properties::cardinals(xcb_window_t window,
                                                                   std::string_view property) const
{
    return values(window, property, "CARDINAL");
}

std::optional<std::vector<xcb_window_t>> X11Properties::windows(xcb_window_t window, std::string_view property) const
{
    return values(window, property, "WINDOW");
}

std::optional<std::vector<xcb_atom_t>> X11Properties::atoms(xcb_window_t window, std::string_view property) const
{
    return values(window, property, "ATOM");
}

std::optional<xcb_window_t> X11Properties::window(xcb_window_t window, std::string_view property) const
{
    auto items = windows(window, property);
    // An existing property can hold no items, and front() on an empty vector is undefined, so
    // empty counts as nothing here.
    if (!items || items->empty())
        return std::nullopt;
    return items->front();
}

std::optional<std::uint32_t> X11Properties::cardinal(xcb_window_t window, std::string_view property) const
{
    auto items = cardinals(window, property);
    if (!items || items->empty())
        return std::nullopt;
    return items->front();
}

std::optional<std::string> X11Properties::text(xcb_window_t window, std::string_view property) const
{
    auto raw = read(window, property);
    return raw ? raw->text(connection_.atoms().get("UTF8_STRING")) : std::nullopt;
}

std::optional<X11WindowClass> X11Properties::windowClass(xcb_window_t window) const
{
    auto raw = read(window, "WM_CLASS");
    return raw ? raw->windowClass() : std::nullopt;
}

void X11Properties::write(xcb_window_t window, std::string_view property, xcb_atom_t type, std::uint8_t format,
                          const void* data, std::uint32_t count) const
{
    // `count` is in items of `format` bits, not in bytes: three CARDINALs are count 3 at format
    // 32, which is 12 bytes of data.
    xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, window, connection_.atoms().get(property), type,
                        format, count, data);
}

void X11Properties::setValues(xcb_window_t window, std::string_view property, std::string_view type,
                              const std::vector<std::uint32_t>& values) const
{
    // An empty vector does not delete the property but leaves it with no items; `values` then
    // reads an empty list, and `window` or `cardinal` nothing.
    write(window, property, connection_.atoms().get(type), 32, values.data(),
          static_cast<std::uint32_t>(values.size()));
}

void X11Properties::setCardinals(xcb_window_t window, std::string_view property,
                                 const std::vector<std::uint32_t>& values) const
{
    setValues(window, property, "CARDINAL", values);
}

void X11Properties::setAtoms(xcb_window_t window, std::string_view property,
                             const std::vector<xcb_atom_t>& values) const
{
    setValues(window, property, "ATOM", values);
}

void X11Properties::setUtf8(xcb_window_t window, std::string_view property, std::string_view value) const
{
    write(window, property, connection_.atoms().get("UTF8_STRING"), 8, value.data(),
          static_cast<std::uint32_t>(value.size()));
}

void X11Properties::setWindowClass(xcb_window_t window, const X11WindowClass& windowClass) const
{
    std::string bytes = windowClass.instance;
    // Each name carries its own terminator, and both are counted in the length: "xterm" and
    // "XTerm" make 12 bytes.
    bytes.push_back('\0');
    bytes += windowClass.className;
    bytes.push_back('\0');
    write(window, "WM_CLASS", XCB_ATOM_STRING, 8, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

} // namespace platform
