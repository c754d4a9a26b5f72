// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

namespace platform {

// xcb hands out replies and errors allocated with malloc; the caller frees
// them. These own one each.
struct X11Free {
    void operator()(void* pointer) const noexcept { std::free(pointer); }
};

template <typename T>
using X11Reply = std::unique_ptr<T, X11Free>;

using X11ErrorReply = X11Reply<xcb_generic_error_t>;

// Takes ownership of what an xcb *_reply function returned.
template <typename T>
X11Reply<T> x11Reply(T* reply) noexcept
{
    return X11Reply<T>(reply);
}

// Waits for the outcome of a checked request that has no reply: nothing
// when the server carried it out, its error otherwise.
inline X11ErrorReply x11Check(xcb_connection_t* connection, xcb_void_cookie_t cookie) noexcept
{
    return X11ErrorReply(xcb_request_check(connection, cookie));
}

} // namespace platform
