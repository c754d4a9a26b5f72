// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Notify/NotifyDelivery.h"

namespace platform {

NotifyDelivery::NotifyDelivery(std::shared_ptr<Queue> queue, std::function<void()> handler)
    : queue_(std::move(queue)), handler_(std::move(handler))
{
}

void NotifyDelivery::deliver()
{
    std::shared_ptr<Queue> queue;
    {
        std::lock_guard lock(mutex_);
        if (!open_ || queued_)
            return;
        queued_ = true;
        queue = queue_;
    }
    // Outside the lock: a queue may run the work inline (a virtual queue's
    // sync) or take locks of its own.
    queue->async([self = shared_from_this()] { self->run(); });
}

void NotifyDelivery::run()
{
    {
        std::lock_guard lock(mutex_);
        queued_ = false;
        if (!open_)
            return;
        running_ = true;
        runner_ = std::this_thread::get_id();
    }
    // The handler is left alone while running_ is set (close waits or, from
    // the handler's own thread, leaves the release to finishRun), so it can
    // be called without the lock.
    struct RunEnd {
        NotifyDelivery& delivery;
        ~RunEnd() { delivery.finishRun(); }
    } runEnd{*this};
    handler_();
}

void NotifyDelivery::finishRun()
{
    std::function<void()> released;
    std::shared_ptr<Queue> releasedQueue;
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        if (!open_) {
            released = std::move(handler_);
            releasedQueue = std::move(queue_);
        }
    }
    idle_.notify_all();
}

void NotifyDelivery::close()
{
    // Destroyed after the lock is released: the handler's captures may own
    // registrations whose release comes back here.
    std::function<void()> released;
    std::shared_ptr<Queue> releasedQueue;
    {
        std::unique_lock lock(mutex_);
        open_ = false;
        if (running_ && runner_ == std::this_thread::get_id())
            return;
        idle_.wait(lock, [this] { return !running_; });
        released = std::move(handler_);
        releasedQueue = std::move(queue_);
    }
}

} // namespace platform
