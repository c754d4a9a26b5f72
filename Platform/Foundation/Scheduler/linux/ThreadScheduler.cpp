// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/linux/ThreadScheduler.h"

#include "Platform/Foundation/Scheduler/linux/MainLoopQueue.h"

namespace platform {

// Joins one main queue, served by the constructing thread inside runMainLoop(), with serial queues
// that have their own threads. The main queue records its thread as it is made, so the scheduler
// must be constructed on the main thread.
ThreadScheduler::ThreadScheduler() : start_(std::chrono::steady_clock::now()), main_(std::make_shared<MainLoopQueue>()) {}

// The zero limit keeps a destructor on another thread from waiting for a running item.
ThreadScheduler::~ThreadScheduler() { main_->shutDown(Duration::zero()); }

std::shared_ptr<Queue> ThreadScheduler::mainQueue() { return main_; }

std::shared_ptr<Queue> ThreadScheduler::makeSerialQueue(std::string label)
{
    return serialQueues_.make(std::move(label));
}

bool ThreadScheduler::shutDownSerialQueues(Duration limit) { return serialQueues_.shutDownAll(limit); }

Duration ThreadScheduler::uptime() const
{
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start_);
}

WallTime ThreadScheduler::now() const { return WallClock::now(); }

void ThreadScheduler::runMainLoop() { main_->run(); }

void ThreadScheduler::stopMainLoop() { main_->stop(); }

} // namespace platform
