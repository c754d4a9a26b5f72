// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Scheduler/RepeatingOnQueue.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

namespace platform {

namespace detail {
struct WorkState {
    std::atomic<bool> cancelled{false};
};
} // namespace detail

WorkItem WorkItem::create() { return WorkItem(std::make_shared<detail::WorkState>()); }

void WorkItem::cancel()
{
    if (state_)
        state_->cancelled.store(true);
}

bool WorkItem::isCancelled() const { return state_ && state_->cancelled.load(); }

namespace {

// Owned by the subscription alone. Each pending tick holds it weakly, so
// releasing the subscription frees the tick closure (and whatever it
// captured) at once instead of when the next tick would have been due.
class RepeatingTimer : public std::enable_shared_from_this<RepeatingTimer> {
public:
    // With a scheduler, ticks fall on the beat of its uptime.
    RepeatingTimer(std::shared_ptr<Queue> queue, Duration interval, std::function<void()> tick,
                   const Scheduler* beat = nullptr)
        : queue_(std::move(queue)), interval_(interval), tick_(std::move(tick)), beat_(beat)
    {
    }

    void scheduleNext()
    {
        std::lock_guard lock(mutex_);
        if (stopped_)
            return;
        pending_ = queue_->asyncAfter(nextDelay(), [weak = weak_from_this()] {
            if (auto timer = weak.lock())
                timer->fire();
        });
    }

    void stop()
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        pending_.cancel();
    }

private:
    // The next beat at least half an interval away: a tick that runs a
    // moment early or late still keeps to the beat, and never ticks twice
    // for one.
    Duration nextDelay() const
    {
        if (!beat_)
            return interval_;
        const Duration now = beat_->uptime();
        const Duration from = now + interval_ / 2;
        return from - from % interval_ + interval_ - now;
    }

    void fire()
    {
        // The next tick is scheduled before this one runs so the period does
        // not stretch by the tick's own running time; stop() cancels it.
        scheduleNext();
        if (!isStopped())
            tick_();
    }

    bool isStopped()
    {
        std::lock_guard lock(mutex_);
        return stopped_;
    }

    const std::shared_ptr<Queue> queue_;
    const Duration interval_;
    const std::function<void()> tick_;
    const Scheduler* const beat_;
    std::mutex mutex_;
    bool stopped_ = false;
    WorkItem pending_;
};

} // namespace

Subscription Scheduler::scheduleRepeating(std::shared_ptr<Queue> queue, Duration interval, std::function<void()> tick)
{
    return scheduleRepeatingOn(std::move(queue), interval, std::move(tick));
}

Subscription scheduleRepeatingOn(std::shared_ptr<Queue> queue, Duration interval, std::function<void()> tick)
{
    if (!queue)
        throw std::invalid_argument("scheduleRepeating: no queue");
    if (interval <= Duration::zero())
        throw std::invalid_argument("scheduleRepeating: the interval must be positive");
    auto timer = std::make_shared<RepeatingTimer>(std::move(queue), interval, std::move(tick));
    timer->scheduleNext();
    return Subscription([timer] { timer->stop(); });
}

Subscription Scheduler::scheduleRepeatingOnTheBeat(std::shared_ptr<Queue> queue, Duration interval,
                                                   std::function<void()> tick)
{
    if (!queue)
        throw std::invalid_argument("scheduleRepeatingOnTheBeat: no queue");
    if (interval <= Duration::zero())
        throw std::invalid_argument("scheduleRepeatingOnTheBeat: the interval must be positive");
    auto timer = std::make_shared<RepeatingTimer>(std::move(queue), interval, std::move(tick), this);
    timer->scheduleNext();
    return Subscription([timer] { timer->stop(); });
}

void asyncUnjoined(const std::shared_ptr<Queue>& queue, std::function<void()> work)
{
    queue->async([queue, work = std::move(work)] { work(); });
}

} // namespace platform
