// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"

#include "Platform/Foundation/Scheduler/ThreadName.h"
#include "Platform/Foundation/Scheduler/linux/RunLoop.h"

namespace platform {

// Runs a RunLoop on a thread started by the constructor; the queue's methods feed that loop from
// outside. The thread's closure owns copies of the loop pointer and the label, so it needs nothing
// from this object. thread_ is the last member, so label_ and loop_ exist before the thread
// starts.
SerialQueueThread::SerialQueueThread(std::string label)
    : label_(std::move(label))
    , loop_(std::make_shared<RunLoop>(label_))
    , thread_([loop = loop_, label = label_] {
        nameCurrentThread(label);
        loop->run();
    })
{
}

SerialQueueThread::~SerialQueueThread() { stop(); }

void SerialQueueThread::stop()
{
    loop_->shutDown();
    // An earlier stop() or shutDown() may have joined or detached the thread already.
    if (!thread_.joinable())
        return;
    // The thread holds the loop itself, so a detached thread finishes its
    // current item safely after this object is gone.
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

bool SerialQueueThread::shutDown(Duration limit)
{
    loop_->shutDown();
    // On its own thread the current item is still running, so the queue cannot have ended. After a
    // timeout the thread stays joinable, and a later stop() joins it without a limit.
    if (isCurrent() || !loop_->waitUntilNotRunning(limit))
        return false;
    if (thread_.joinable())
        thread_.join();
    return true;
}

void SerialQueueThread::async(std::function<void()> work) { loop_->enqueue(Duration::zero(), std::move(work)); }

WorkItem SerialQueueThread::asyncAfter(Duration delay, std::function<void()> work)
{
    return loop_->enqueue(delay, std::move(work));
}

void SerialQueueThread::sync(std::function<void()> work)
{
    // Waiting from the queue's own thread would block the only thread that can run the work.
    if (isCurrent())
        work();
    else
        loop_->enqueueAndWait(std::move(work));
}

bool SerialQueueThread::isCurrent() const { return thread_.get_id() == std::this_thread::get_id(); }

} // namespace platform
