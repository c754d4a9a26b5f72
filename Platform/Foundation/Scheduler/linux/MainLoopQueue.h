// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <memory>
#include <string>
#include <thread>

namespace platform {

class RunLoop;

// The main queue of a program without a toolkit event loop: its work runs
// while the main thread is inside run(). The main thread is the thread that
// made the queue, and it counts as the queue's own at all times, so code that
// runs there before or between runs (start-up, shut-down) is on the main queue
// too and sync runs inline instead of waiting for a loop that is not running.
class MainLoopQueue final : public Queue {
public:
    MainLoopQueue();
    ~MainLoopQueue() override;
    MainLoopQueue(const MainLoopQueue&) = delete;
    MainLoopQueue& operator=(const MainLoopQueue&) = delete;

    const std::string& label() const override { return label_; }
    void async(std::function<void()> work) override;
    WorkItem asyncAfter(Duration delay, std::function<void()> work) override;
    // From another thread: waits until the main thread has run the work, so
    // it blocks while the loop is not running.
    void sync(std::function<void()> work) override;
    bool isCurrent() const override;

    // Throws std::logic_error when not called on the main thread.
    void run();
    void stop();
    // Drops pending work and ends the loop for good. From another thread
    // it waits up to `limit` for the item the main thread runs.
    bool shutDown(Duration limit) override;

private:
    const std::string label_ = "main";
    const std::thread::id mainThread_;
    const std::shared_ptr<RunLoop> loop_;
};

} // namespace platform
