// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/X11/X11Reply.h"

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace platform {

// The reply to the request `sequence` on `c` once the server gives it, but
// no later than `deadline`: none then, and the reply is dropped whenever it
// comes. A server that another client holds answers nobody else
// meanwhile, which is why a plain wait for the reply could last for ever.
template <typename Reply>
std::optional<X11Reply<Reply>> x11ReplyBy(xcb_connection_t* c, unsigned int sequence,
                                          std::chrono::steady_clock::time_point deadline)
{
    xcb_flush(c);
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(c, sequence, &reply, &error) != 0) {
            std::free(error);
            return x11Reply(static_cast<Reply*>(reply));
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            xcb_discard_reply(c, sequence);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace platform
