// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtScheduler.h"

#include "Platform/UI/QtMainQueue.h"

namespace platform {

// Hands out one shared main queue, made together with the scheduler, and gets serial queues from a
// set that can shut them down together.
QtScheduler::QtScheduler() : start_(std::chrono::steady_clock::now()), main_(std::make_shared<QtMainQueue>()) {}

QtScheduler::~QtScheduler() = default;

std::shared_ptr<Queue> QtScheduler::mainQueue() { return main_; }

std::shared_ptr<Queue> QtScheduler::makeSerialQueue(std::string label)
{
    return serialQueues_.make(std::move(label));
}

bool QtScheduler::shutDownSerialQueues(Duration limit) { return serialQueues_.shutDownAll(limit); }

Duration QtScheduler::uptime() const
{
    // The steady clock ignores changes to the system time, so uptime never runs backwards, while
    // now() can.
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start_);
}

WallTime QtScheduler::now() const { return WallClock::now(); }

} // namespace platform
