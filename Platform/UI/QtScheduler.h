// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Scheduler/linux/SerialQueueSet.h"

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

class QtMainQueue;

// The real scheduler of a Qt program: the main queue is Qt's event loop (see
// QtMainQueue), serial queues run on threads of their own, uptime is the
// steady clock since creation and now() the system clock. Made on the main
// thread once the QCoreApplication exists; the program then runs the loop
// with QCoreApplication::exec().
class QtScheduler final : public Scheduler {
public:
    // Throws std::logic_error when not on the QCoreApplication's thread.
    QtScheduler();
    ~QtScheduler() override;
    QtScheduler(const QtScheduler&) = delete;
    QtScheduler& operator=(const QtScheduler&) = delete;

    std::shared_ptr<Queue> mainQueue() override;
    std::shared_ptr<Queue> makeSerialQueue(std::string label) override;
    Duration uptime() const override;
    WallTime now() const override;

    // At the end of the program, before what their work uses is taken
    // apart: every serial queue made here that still exists is shut down
    // (see Queue::shutDown), all within `limit`. Whether every one ended.
    bool shutDownSerialQueues(Duration limit);

private:
    const std::chrono::steady_clock::time_point start_;
    SerialQueueSet serialQueues_;
    const std::shared_ptr<QtMainQueue> main_;
};

} // namespace platform
