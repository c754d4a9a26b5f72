// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include <xcb/xcb.h>

namespace platform {

// Atoms by name, each interned once per connection. Every member may be
// called from any thread.
class X11AtomCache {
public:
    explicit X11AtomCache(xcb_connection_t* connection) : connection_(connection) {}
    X11AtomCache(const X11AtomCache&) = delete;
    X11AtomCache& operator=(const X11AtomCache&) = delete;

    // XCB_ATOM_NONE when the server could not intern it (the connection
    // broke).
    xcb_atom_t get(std::string_view name);
    // Interns all of them in one round trip; later get() calls are lookups.
    void prefetch(std::initializer_list<std::string_view> names);
    // The atom's name; empty for one the server does not know.
    std::string name(xcb_atom_t atom);

private:
    xcb_connection_t* const connection_;
    std::mutex mutex_;
    std::unordered_map<std::string, xcb_atom_t> atoms_;
};

} // namespace platform
