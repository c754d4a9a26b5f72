// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"

#include "Platform/Foundation/Scheduler/linux/RunLoop.h"

#include <pthread.h>

namespace platform {

std::string SerialQueueThread::threadName(const std::string& label)
{
    constexpr std::size_t limit = 15;
    if (label.size() <= limit)
        return label;
    // Never cut a UTF-8 sequence in half.
    std::size_t length = limit;
    while (length > 0 && (static_cast<unsigned char>(label[length]) & 0xC0) == 0x80)
        --length;
    return label.substr(0, length);
}

SerialQueueThread::SerialQueueThread(std::string label)
    : label_(std::move(label))
    , loop_(std::make_shared<RunLoop>(label_))
    , thread_([loop = loop_, name = threadName(label_)] {
        pthread_setname_np(pthread_self(), name.c_str());
        loop->run();
    })
{
}

SerialQueueThread::~SerialQueueThread() { stop(); }

void SerialQueueThread::stop()
{
    loop_->shutDown();
    if (!thread_.joinable())
        return;
    // The thread holds the loop itself, so a detached thread finishes its
    // current item safely after this object is gone.
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

void SerialQueueThread::async(std::function<void()> work) { loop_->enqueue(Duration::zero(), std::move(work)); }

WorkItem SerialQueueThread::asyncAfter(Duration delay, std::function<void()> work)
{
    return loop_->enqueue(delay, std::move(work));
}

void SerialQueueThread::sync(std::function<void()> work)
{
    if (isCurrent())
        work();
    else
        loop_->enqueueAndWait(std::move(work));
}

bool SerialQueueThread::isCurrent() const { return thread_.get_id() == std::this_thread::get_id(); }

} // namespace platform
