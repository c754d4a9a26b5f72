// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Power/sim/SimPower.h"

namespace platform {

// Records each action before checking it against the refused set, so performed() lists refused
// attempts too. A mutex guards both containers, letting code under test act on another thread.
PowerResult SimPower::perform(PowerAction action)
{
    std::lock_guard lock(mutex_);
    performed_.push_back(action);
    if (refused_.contains(action))
        return PowerResult::failed("The simulated desktop refused the action");
    return PowerResult::success();
}

void SimPower::refuse(PowerAction action)
{
    std::lock_guard lock(mutex_);
    // Refusing the same action twice changes nothing, and there is no way to allow it again.
    refused_.insert(action);
}

std::vector<PowerAction> SimPower::performed() const
{
    std::lock_guard lock(mutex_);
    return performed_;
}

} // namespace platform
