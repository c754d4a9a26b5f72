// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/X11/X11DisplayWatch.h"

namespace platform {

// Subscribes to its own pump with an empty handler, just for `lost`; subscription_ is destroyed
// before pump_.
X11DisplayWatch::X11DisplayWatch(std::shared_ptr<X11Connection> connection, std::function<void()> lost)
    : pump_(std::move(connection))
{
    subscription_ = pump_.subscribe([](const xcb_generic_event_t&) {}, std::move(lost));
}

} // namespace platform
