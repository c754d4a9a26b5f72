// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11PropertyValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <xcb/xcb.h>

namespace platform {

// WM_CLASS: the instance name and the class name of a window.
struct X11WindowClass {
    std::string instance;
    std::string className;

    bool operator==(const X11WindowClass&) const = default;
};

// Typed reads and writes of window properties, properties named by their
// atom names. A read answers nothing when the window has no such property,
// the property has another type or format, or the window is gone.
class X11Properties {
public:
    explicit X11Properties(X11Connection& connection) : connection_(connection) {}

    // 32-bit items of the given type ("CARDINAL", "WINDOW", "ATOM").
    std::optional<std::vector<std::uint32_t>> values(xcb_window_t window, std::string_view property,
                                                     std::string_view type) const;
    std::optional<std::vector<std::uint32_t>> cardinals(xcb_window_t window, std::string_view property) const;
    std::optional<std::vector<xcb_window_t>> windows(xcb_window_t window, std::string_view property) const;
    std::optional<std::vector<xcb_atom_t>> atoms(xcb_window_t window, std::string_view property) const;
    // The first item of a WINDOW list.
    std::optional<xcb_window_t> window(xcb_window_t window, std::string_view property) const;
    std::optional<std::uint32_t> cardinal(xcb_window_t window, std::string_view property) const;

    // UTF8_STRING, or STRING (Latin-1) when that is what the window has,
    // both as UTF-8.
    std::optional<std::string> text(xcb_window_t window, std::string_view property) const;
    std::optional<X11WindowClass> windowClass(xcb_window_t window) const;

    void setValues(xcb_window_t window, std::string_view property, std::string_view type,
                   const std::vector<std::uint32_t>& values) const;
    void setCardinals(xcb_window_t window, std::string_view property, const std::vector<std::uint32_t>& values) const;
    void setAtoms(xcb_window_t window, std::string_view property, const std::vector<xcb_atom_t>& values) const;
    void setUtf8(xcb_window_t window, std::string_view property, std::string_view value) const;
    void setWindowClass(xcb_window_t window, const X11WindowClass& windowClass) const;

private:
    std::optional<X11PropertyValue> read(xcb_window_t window, std::string_view property) const;
    void write(xcb_window_t window, std::string_view property, xcb_atom_t type, std::uint8_t format,
               const void* data, std::uint32_t count) const;

    X11Connection& connection_;
};

} // namespace platform
