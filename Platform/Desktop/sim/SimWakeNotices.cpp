// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/sim/SimWakeNotices.h"

#include <utility>

namespace platform {

// Passes the queue and handler to the observer list, whose subscription ends the observation.
Subscription SimWakeNotices::observeDidWake(std::shared_ptr<Queue> queue, std::function<void()> handler)
{
    return observers_.add(std::move(queue), std::move(handler));
}

} // namespace platform
