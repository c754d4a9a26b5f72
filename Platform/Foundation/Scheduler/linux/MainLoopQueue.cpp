// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/linux/MainLoopQueue.h"

#include "Platform/Foundation/Scheduler/MainThreadWatch.h"
#include "Platform/Foundation/Scheduler/linux/RunLoop.h"

#include <stdexcept>

namespace platform {

// Puts a RunLoop behind the Queue interface and ties it to the thread that constructs it. Work
// from async, asyncAfter and another thread's sync is wrapped for the main-thread watch and waits
// in the loop until that thread calls run(). stop() ends one run, while shutDown() ends the loop
// for good.
MainLoopQueue::MainLoopQueue() : mainThread_(std::this_thread::get_id()), loop_(std::make_shared<RunLoop>(label_)) {}

MainLoopQueue::~MainLoopQueue() { loop_->shutDown(); }

// Each item runs in a frame of the main-thread watch, when one is installed.
void MainLoopQueue::async(std::function<void()> work)
{
    loop_->enqueue(Duration::zero(), measuredOnMainThread(std::move(work)));
}

WorkItem MainLoopQueue::asyncAfter(Duration delay, std::function<void()> work)
{
    return loop_->enqueue(delay, measuredOnMainThread(std::move(work)));
}

void MainLoopQueue::sync(std::function<void()> work)
{
    // Only the main thread drains the loop, so waiting for it from here would block forever.
    if (isCurrent())
        work();
    else
        loop_->enqueueAndWait(measuredOnMainThread(std::move(work)));
}

bool MainLoopQueue::isCurrent() const { return std::this_thread::get_id() == mainThread_; }

void MainLoopQueue::run()
{
    if (!isCurrent())
        throw std::logic_error("the main loop runs only on the main thread");
    loop_->run();
}

void MainLoopQueue::stop() { loop_->stop(); }

bool MainLoopQueue::shutDown(Duration limit)
{
    loop_->shutDown();
    // The main thread does not wait: inside an item it would be waiting for its own run to end.
    return isCurrent() || loop_->waitUntilNotRunning(limit);
}

} // namespace platform
