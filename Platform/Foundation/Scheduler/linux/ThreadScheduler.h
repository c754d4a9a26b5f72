// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueSet.h"

#include <chrono>
#include <memory>

namespace platform {

class MainLoopQueue;

// The real scheduler of a program without a toolkit event loop. The thread
// that creates it is the main thread; the program hands that thread to the
// main queue with runMainLoop(). Serial queues run on threads of their own.
// Uptime is the steady clock since creation; now() is the system clock.
class ThreadScheduler final : public Scheduler {
public:
    ThreadScheduler();
    // Pending main-queue work is dropped; serial queues live on with
    // whoever holds them.
    ~ThreadScheduler() override;
    ThreadScheduler(const ThreadScheduler&) = delete;
    ThreadScheduler& operator=(const ThreadScheduler&) = delete;

    std::shared_ptr<Queue> mainQueue() override;
    std::shared_ptr<Queue> makeSerialQueue(std::string label) override;
    Duration uptime() const override;
    WallTime now() const override;

    // At the end of the program, before what their work uses is taken
    // apart: every serial queue made here that still exists is shut down
    // (see Queue::shutDown), all within `limit`. Whether every one ended.
    bool shutDownSerialQueues(Duration limit);

    // Runs main-queue work on the calling thread, which must be the main
    // thread, until stopMainLoop(). A stop requested before the loop starts
    // makes it return at once.
    void runMainLoop();
    // May be called from any thread, also from main-queue work.
    void stopMainLoop();

private:
    const std::chrono::steady_clock::time_point start_;
    SerialQueueSet serialQueues_;
    const std::shared_ptr<MainLoopQueue> main_;
};

} // namespace platform
