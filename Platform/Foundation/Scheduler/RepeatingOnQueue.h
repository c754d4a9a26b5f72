// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

namespace platform {

// Scheduler::scheduleRepeating, which reads nothing of the scheduler, for
// work that may outlive the scheduler and so must not hold it: the queue,
// which the subscription keeps alive, is all the timer needs.
Subscription scheduleRepeatingOn(std::shared_ptr<Queue> queue, Duration interval, std::function<void()> tick);

} // namespace platform
