#include "Platform/Foundation/Scheduler/linux/MainLoopQueue.h"

#include "Platform/Foundation/Scheduler/linux/RunLoop.h"

#include <stdexcept>

namespace platform {

MainLoopQueue::MainLoopQueue() : mainThread_(std::this_thread::get_id()), loop_(std::make_shared<RunLoop>()) {}

MainLoopQueue::~MainLoopQueue() { loop_->shutDown(); }

void MainLoopQueue::async(std::function<void()> work) { loop_->enqueue(Duration::zero(), std::move(work)); }

WorkItem MainLoopQueue::asyncAfter(Duration delay, std::function<void()> work)
{
    return loop_->enqueue(delay, std::move(work));
}

void MainLoopQueue::sync(std::function<void()> work)
{
    if (isCurrent())
        work();
    else
        loop_->enqueueAndWait(std::move(work));
}

bool MainLoopQueue::isCurrent() const { return std::this_thread::get_id() == mainThread_; }

void MainLoopQueue::run()
{
    if (!isCurrent())
        throw std::logic_error("the main loop runs only on the main thread");
    loop_->run();
}

void MainLoopQueue::stop() { loop_->stop(); }

void MainLoopQueue::shutDown() { loop_->shutDown(); }

} // namespace platform
