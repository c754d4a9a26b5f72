// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/X11/X11Connect.h"

#include <mutex>

namespace platform {

// Holds one process-wide mutex for the whole connect, so a slow handshake delays every other
// caller.
xcb_connection_t* x11Connect(const char* displayName, int* screenNumber)
{
    static std::mutex connecting;
    std::lock_guard lock(connecting);
    return xcb_connect(displayName, screenNumber);
}

} // namespace platform
