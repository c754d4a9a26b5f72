// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/linux/RunLoop.h"

#include <memory>
#include <thread>

namespace platform::testing {

// A thread that runs a run loop, as an event tap's own thread does.
class LoopThread {
public:
    LoopThread() : thread_([this] { loop_->run(); }) {}
    ~LoopThread()
    {
        loop_->shutDown();
        thread_.join();
    }
    LoopThread(const LoopThread&) = delete;
    LoopThread& operator=(const LoopThread&) = delete;

    const std::shared_ptr<RunLoop>& loop() const { return loop_; }
    std::thread::id id() const { return thread_.get_id(); }

private:
    std::shared_ptr<RunLoop> loop_ = std::make_shared<RunLoop>();
    std::thread thread_;
};

} // namespace platform::testing
