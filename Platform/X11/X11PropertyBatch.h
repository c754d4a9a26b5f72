// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11PropertyValue.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <xcb/xcb.h>

namespace platform {

// Property reads of many windows in one round trip: every request goes out
// as it is added, and the replies are collected when first asked for. A
// batch that goes before all its replies were asked for discards the rest.
// An answer the connection's reply cache holds is taken from there, and
// no request goes out for it; one it would keep is kept, asked for or not.
// One thread at a time.
class X11PropertyBatch {
public:
    explicit X11PropertyBatch(X11Connection& connection) : connection_(connection) {}
    ~X11PropertyBatch();
    X11PropertyBatch(const X11PropertyBatch&) = delete;
    X11PropertyBatch& operator=(const X11PropertyBatch&) = delete;

    // Asks for the property; the index names the answer.
    std::size_t add(xcb_window_t window, std::string_view property);
    // The answer: nothing when the window has no such property or is gone.
    const std::optional<X11PropertyValue>& value(std::size_t index);

private:
    struct Request {
        xcb_window_t window = XCB_WINDOW_NONE;
        xcb_atom_t atom = XCB_ATOM_NONE;
        xcb_get_property_cookie_t cookie{};
        bool answered = false;
        std::optional<X11PropertyValue> value;
        // Under which number of the reply cache the answer is kept.
        std::optional<std::uint64_t> ticket;
    };

    X11Connection& connection_;
    std::vector<Request> requests_;
};

} // namespace platform
