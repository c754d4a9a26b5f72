// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

// The receiving end of one registration, shared by the backends: hands
// notifications to the handler on its queue, folds posts that arrive before
// the handler runs into one call, and makes cancellation final.
class NotifyDelivery : public std::enable_shared_from_this<NotifyDelivery> {
public:
    NotifyDelivery(std::shared_ptr<Queue> queue, std::function<void()> handler);
    NotifyDelivery(const NotifyDelivery&) = delete;
    NotifyDelivery& operator=(const NotifyDelivery&) = delete;

    // Queues one call of the handler unless one is already waiting to run.
    // Safe from any thread.
    void deliver();

    // After close returns the handler never starts again, and any call
    // already queued finds it closed. A call running on another thread is
    // waited for; called from the handler itself it returns at once. The
    // handler and the queue are released once no call runs.
    void close();

private:
    void run();
    void finishRun();

    std::mutex mutex_;
    std::condition_variable idle_;
    std::shared_ptr<Queue> queue_;
    std::function<void()> handler_;
    bool open_ = true;
    bool queued_ = false;
    bool running_ = false;
    std::thread::id runner_;
};

} // namespace platform
