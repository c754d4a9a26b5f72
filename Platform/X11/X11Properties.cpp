#include "Platform/X11/X11Properties.h"

#include "Platform/X11/X11Reply.h"

#include <cstring>

namespace platform {

namespace {

// Longer values are cut; no property the system reads comes near.
constexpr std::uint32_t maximumLength32 = 1 << 20;

std::string latin1ToUtf8(std::string_view latin1)
{
    std::string utf8;
    utf8.reserve(latin1.size());
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            utf8.push_back(static_cast<char>(c));
        } else {
            utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return utf8;
}

} // namespace

std::optional<X11Properties::Raw> X11Properties::read(xcb_window_t window, std::string_view property) const
{
    const xcb_atom_t atom = connection_.atoms().get(property);
    if (atom == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_connection_t* c = connection_.get();
    auto reply = x11Reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, maximumLength32), nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    Raw raw;
    raw.type = reply->type;
    raw.format = reply->format;
    raw.bytes.assign(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    return raw;
}

std::optional<std::vector<std::uint32_t>> X11Properties::values(xcb_window_t window, std::string_view property,
                                                                std::string_view type) const
{
    auto raw = read(window, property);
    if (!raw || raw->format != 32 || raw->type != connection_.atoms().get(type))
        return std::nullopt;
    std::vector<std::uint32_t> items(raw->bytes.size() / sizeof(std::uint32_t));
    if (!items.empty())
        std::memcpy(items.data(), raw->bytes.data(), items.size() * sizeof(std::uint32_t));
    return items;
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
    if (!raw || raw->format != 8)
        return std::nullopt;
    if (raw->type == connection_.atoms().get("UTF8_STRING"))
        return std::move(raw->bytes);
    if (raw->type == XCB_ATOM_STRING)
        return latin1ToUtf8(raw->bytes);
    return std::nullopt;
}

std::optional<X11WindowClass> X11Properties::windowClass(xcb_window_t window) const
{
    auto raw = read(window, "WM_CLASS");
    if (!raw || raw->format != 8 || raw->type != XCB_ATOM_STRING)
        return std::nullopt;
    // Two NUL-terminated strings; a missing terminator ends the value.
    const std::string& bytes = raw->bytes;
    const auto firstEnd = bytes.find('\0');
    X11WindowClass result;
    result.instance = latin1ToUtf8(bytes.substr(0, firstEnd));
    if (firstEnd != std::string::npos) {
        const auto rest = bytes.substr(firstEnd + 1);
        result.className = latin1ToUtf8(rest.substr(0, rest.find('\0')));
    }
    return result;
}

void X11Properties::write(xcb_window_t window, std::string_view property, xcb_atom_t type, std::uint8_t format,
                          const void* data, std::uint32_t count) const
{
    xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, window, connection_.atoms().get(property), type,
                        format, count, data);
}

void X11Properties::setValues(xcb_window_t window, std::string_view property, std::string_view type,
                              const std::vector<std::uint32_t>& values) const
{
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
    bytes.push_back('\0');
    bytes += windowClass.className;
    bytes.push_back('\0');
    write(window, "WM_CLASS", XCB_ATOM_STRING, 8, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

} // namespace platform
