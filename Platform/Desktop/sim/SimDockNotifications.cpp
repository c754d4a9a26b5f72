// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/sim/SimDockNotifications.h"

namespace platform {

// Logs notifications under a mutex; while the call is unavailable, send() returns false and
// records nothing, and sent() returns a copy that later sends do not alter.
bool SimDockNotifications::send(std::string_view name, std::int32_t argument)
{
    std::lock_guard lock(mutex_);
    if (!available_)
        return false;
    sent_.push_back({std::string(name), argument});
    return true;
}

void SimDockNotifications::setCallAvailable(bool available)
{
    std::lock_guard lock(mutex_);
    available_ = available;
}

std::vector<SimDockNotifications::Sent> SimDockNotifications::sent() const
{
    std::lock_guard lock(mutex_);
    return sent_;
}

} // namespace platform
