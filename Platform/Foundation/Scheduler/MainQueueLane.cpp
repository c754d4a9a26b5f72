// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/MainQueueLane.h"

#include "Platform/Foundation/Scheduler/CaughtWork.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <utility>

namespace platform {

// Each piece of work put on the lane waits in the lane's own list, and a
// runner put on the main queue with it runs the list's first: so the work
// runs where it would have on the main queue, unless the lane's list was
// run by itself before the runner came, which then finds less or nothing.
class MainQueueLane::Lane final : public Queue, public std::enable_shared_from_this<Lane> {
public:
    explicit Lane(std::shared_ptr<Queue> main) : main_(std::move(main)) {}

    const std::string& label() const override { return main_->label(); }

    void async(std::function<void()> work) override
    {
        {
            std::lock_guard lock(mutex_);
            if (closed_)
                return;
            pending_.push_back(std::move(work));
        }
        changed_.notify_all();
        main_->async([weak = weak_from_this()] {
            if (const auto lane = weak.lock()) {
                if (auto next = lane->takeNext())
                    (*next)();
            }
        });
    }

    WorkItem asyncAfter(Duration delay, std::function<void()> work) override
    {
        if (delay <= Duration::zero()) {
            WorkItem item = WorkItem::create();
            async([item, work = std::move(work)] {
                if (!item.isCancelled())
                    work();
            });
            return item;
        }
        return main_->asyncAfter(delay, [weak = weak_from_this(), work = std::move(work)] {
            if (const auto lane = weak.lock(); lane && lane->isOpen())
                work();
        });
    }

    void sync(std::function<void()> work) override
    {
        if (isCurrent()) {
            work();
            return;
        }
        auto done = std::make_shared<std::promise<void>>();
        auto finished = done->get_future();
        async([work = std::move(work), done] {
            try {
                work();
                done->set_value();
            } catch (...) {
                done->set_exception(std::current_exception());
            }
        });
        finished.get();
    }

    bool isCurrent() const override { return main_->isCurrent(); }

    bool shutDown(Duration) override
    {
        std::deque<std::function<void()>> dropped;
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
            dropped.swap(pending_);
        }
        changed_.notify_all();
        return isCurrent();
    }

    // The limit is measured on `clock`, the scheduler's, and looked at
    // before each piece of work and not only while none waits: work that
    // keeps coming would otherwise keep the lane, and the program that waits
    // for it, past its limit for as long as it came.
    bool runAloneUntil(const std::function<bool()>& done, Duration limit, const Scheduler& clock)
    {
        const Duration deadline = clock.uptime() + limit;
        while (!done()) {
            std::function<void()> next;
            {
                std::unique_lock lock(mutex_);
                for (;;) {
                    const Duration left = deadline - clock.uptime();
                    if (left < Duration::zero() || closed_)
                        return done();
                    if (!pending_.empty())
                        break;
                    if (left == Duration::zero())
                        return done();
                    changed_.wait_for(lock, left);
                }
                next = std::move(pending_.front());
                pending_.pop_front();
            }
            runCaught(label(), next);
        }
        return true;
    }

private:
    std::optional<std::function<void()>> takeNext()
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty())
            return std::nullopt;
        auto next = std::move(pending_.front());
        pending_.pop_front();
        return next;
    }

    bool isOpen() const
    {
        std::lock_guard lock(mutex_);
        return !closed_;
    }

    const std::shared_ptr<Queue> main_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> pending_;
    bool closed_ = false;
};

MainQueueLane::MainQueueLane(Scheduler& scheduler)
    : scheduler_(scheduler), lane_(std::make_shared<Lane>(scheduler.mainQueue()))
{
}

MainQueueLane::~MainQueueLane() = default;

std::shared_ptr<Queue> MainQueueLane::mainQueue() { return lane_; }

std::shared_ptr<Queue> MainQueueLane::makeSerialQueue(std::string label)
{
    return scheduler_.makeSerialQueue(std::move(label));
}

Duration MainQueueLane::uptime() const { return scheduler_.uptime(); }

WallTime MainQueueLane::now() const { return scheduler_.now(); }

bool MainQueueLane::runOwnWorkUntil(const std::function<bool()>& done, Duration limit)
{
    return lane_->runAloneUntil(done, limit, scheduler_);
}

} // namespace platform
