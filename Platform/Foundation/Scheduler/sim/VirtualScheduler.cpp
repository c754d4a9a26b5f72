// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace platform {

namespace detail {

// Simulates queues in virtual time: work from all of them goes into one timeline, ordered by due
// time, and runs on the thread that moves the clock. A queue holds the shared timeline and a small
// state object, which its pending entries share, so entries can outlast the queue without keeping
// it alive. advance, runUntilIdle and advanceToNextWork all go through runUntil, which steps the
// clock from item to item. elapse moves the clock and runs nothing.
struct VirtualQueueState {
    explicit VirtualQueueState(std::string name) : label(std::move(name)) {}

    const std::string label;
    // Atomic because it is read and written without the timeline's mutex.
    std::atomic<bool> alive{true};
};

namespace {

// The queue whose work is running on this thread, so isCurrent() holds only
// inside that work, whichever thread moves the clock.
thread_local const VirtualQueueState* currentQueue = nullptr;

// Marks a queue as current and puts the previous one back on the way out, also when the work
// throws. A sync to queue B inside work of queue A thus leaves A current again.
class CurrentQueueScope {
public:
    explicit CurrentQueueScope(const VirtualQueueState* queue) : previous_(std::exchange(currentQueue, queue)) {}
    ~CurrentQueueScope() { currentQueue = previous_; }
    CurrentQueueScope(const CurrentQueueScope&) = delete;
    CurrentQueueScope& operator=(const CurrentQueueScope&) = delete;

private:
    const VirtualQueueState* previous_;
};

// Adds a delay without overflowing: 10 units added at 5 below the maximum give the maximum.
// Negative delays count as zero. The base must not be negative, or the subtraction would itself
// overflow.
Duration saturatingAdd(Duration base, Duration delay)
{
    if (delay <= Duration::zero())
        return base;
    return delay > Duration::max() - base ? Duration::max() : base + delay;
}

} // namespace

// The one clock and the one list of pending work that all queues of a
// virtual scheduler share.
class VirtualTimeline {
public:
    explicit VirtualTimeline(Duration start) : now_(start) {}

    Duration now() const
    {
        std::lock_guard lock(mutex_);
        return now_;
    }

    WorkItem enqueue(std::shared_ptr<VirtualQueueState> queue, Duration delay, std::function<void()> work)
    {
        auto item = WorkItem::create();
        // A queue that was shut down takes no more work.
        if (!queue->alive)
            return item;
        std::lock_guard lock(mutex_);
        // The due time is fixed at submission. The sequence number keeps keys unique, so two items
        // due at 15 both stay and run in the order they came.
        entries_.emplace(Key{saturatingAdd(now_, delay), nextSequence_++}, Entry{std::move(queue), std::move(work), item});
        return item;
    }

    // Runs everything due up to the target, including work that the items themselves add within
    // it. Work that enqueues itself again without delay therefore keeps this loop going.
    void runUntil(Duration target)
    {
        {
            std::lock_guard lock(mutex_);
            // A flag guards the run because the mutex must be free while work runs, so that the
            // work can enqueue.
            if (running_)
                throw std::logic_error("VirtualScheduler: time cannot be moved from inside scheduled work");
            running_ = true;
        }
        // Clears the flag even when work throws; the exception then reaches the caller and the
        // rest stays pending. It is set up after the check, so a refused nested call does not
        // clear the outer run's flag.
        struct RunningReset {
            VirtualTimeline& timeline;
            ~RunningReset()
            {
                std::lock_guard lock(timeline.mutex_);
                timeline.running_ = false;
            }
        } reset{*this};

        for (;;) {
            // Declared outside the locked block so that the closure is destroyed with the mutex
            // free.
            Entry entry;
            {
                std::lock_guard lock(mutex_);
                auto first = entries_.begin();
                if (first == entries_.end() || first->first.due > target)
                    break;
                // After elapse() an item may be overdue: due at 5 with the clock at 8, it runs at
                // 8.
                now_ = std::max(now_, first->first.due);
                entry = std::move(first->second);
                entries_.erase(first);
            }
            if (isRunnable(entry)) {
                CurrentQueueScope scope(entry.queue.get());
                entry.work();
            }
        }
        std::lock_guard lock(mutex_);
        now_ = std::max(now_, target);
    }

    // Does not look at running_, so work may call it to take up time. If an item at 5 elapses 20
    // during a run to 10, the clock ends at 25, and an item due at 12 waits for the next run.
    void elapse(Duration d)
    {
        std::lock_guard lock(mutex_);
        now_ = saturatingAdd(now_, d);
    }

    std::optional<Duration> nextDue() const
    {
        std::lock_guard lock(mutex_);
        // Cancelled items stay in the map until their time comes, so they are passed over here.
        for (const auto& [key, entry] : entries_) {
            if (isRunnable(entry))
                return key.due;
        }
        return std::nullopt;
    }

    std::size_t pendingCount() const
    {
        std::lock_guard lock(mutex_);
        std::size_t count = 0;
        for (const auto& [key, entry] : entries_)
            count += isRunnable(entry) ? 1 : 0;
        return count;
    }

    // Drops the pending work of one queue, or of all queues for nullptr.
    void drop(const VirtualQueueState* queue)
    {
        std::vector<Entry> dropped;
        {
            std::lock_guard lock(mutex_);
            for (auto it = entries_.begin(); it != entries_.end();) {
                if (queue == nullptr || it->second.queue.get() == queue) {
                    dropped.push_back(std::move(it->second));
                    it = entries_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // `dropped` goes out of scope here, outside the lock: a closure being
        // destroyed may release another queue, which comes back in here.
    }

private:
    struct Key {
        Duration due;
        std::uint64_t sequence;
        // Compares members in declaration order, so due must stay ahead of sequence.
        auto operator<=>(const Key&) const = default;
    };
    struct Entry {
        std::shared_ptr<VirtualQueueState> queue;
        std::function<void()> work;
        WorkItem item;
    };

    static bool isRunnable(const Entry& entry) { return entry.queue->alive && !entry.item.isCancelled(); }

    mutable std::mutex mutex_;
    Duration now_;
    std::uint64_t nextSequence_ = 0;
    std::map<Key, Entry> entries_;
    bool running_ = false;
};

} // namespace detail

namespace {

class VirtualQueue final : public Queue {
public:
    VirtualQueue(std::shared_ptr<detail::VirtualTimeline> timeline, std::string label)
        : timeline_(std::move(timeline)), state_(std::make_shared<detail::VirtualQueueState>(std::move(label)))
    {
    }

    ~VirtualQueue() override { end(); }

    VirtualQueue(const VirtualQueue&) = delete;
    VirtualQueue& operator=(const VirtualQueue&) = delete;

    const std::string& label() const override { return state_->label; }
    void async(std::function<void()> work) override { timeline_->enqueue(state_, Duration::zero(), std::move(work)); }
    WorkItem asyncAfter(Duration delay, std::function<void()> work) override
    {
        return timeline_->enqueue(state_, delay, std::move(work));
    }
    // Runs the work at once on the calling thread, ahead of items already pending, and leaves the
    // clock alone.
    void sync(std::function<void()> work) override
    {
        detail::CurrentQueueScope scope(state_.get());
        work();
    }
    bool isCurrent() const override { return detail::currentQueue == state_.get(); }
    // In virtual time nothing runs beside the caller: an item runs only when
    // the test advances the clock, so none is ever left running.
    bool shutDown(Duration) override
    {
        end();
        // False from inside the queue's own work, since that item has yet to finish.
        return !isCurrent();
    }

private:
    void end()
    {
        // Comes before the drop, so closures that enqueue here while being destroyed add nothing.
        state_->alive = false;
        timeline_->drop(state_.get());
    }

    const std::shared_ptr<detail::VirtualTimeline> timeline_;
    const std::shared_ptr<detail::VirtualQueueState> state_;
};

} // namespace

WallTime VirtualScheduler::defaultWallStart()
{
    using namespace std::chrono;
    return WallTime(sys_days(year(2026) / January / 1));
}

VirtualScheduler::VirtualScheduler(Duration startUptime, WallTime wallStart)
    : timeline_(std::make_shared<detail::VirtualTimeline>(startUptime))
    , startUptime_(startUptime)
    , wallStart_(wallStart)
    , mainQueue_(std::make_shared<VirtualQueue>(timeline_, "main"))
{
}

VirtualScheduler::~VirtualScheduler()
{
    // Queues handed out may outlive the scheduler; their work never runs.
    timeline_->drop(nullptr);
}

std::shared_ptr<Queue> VirtualScheduler::mainQueue() { return mainQueue_; }

std::shared_ptr<Queue> VirtualScheduler::makeSerialQueue(std::string label)
{
    return std::make_shared<VirtualQueue>(timeline_, std::move(label));
}

Duration VirtualScheduler::uptime() const { return timeline_->now(); }

WallTime VirtualScheduler::now() const
{
    // Wall time follows the virtual clock: started at 100 s and now at 130 s, it reads wallStart_
    // plus 30 s.
    return wallStart_ + std::chrono::duration_cast<WallClock::duration>(uptime() - startUptime_);
}

void VirtualScheduler::advance(Duration d)
{
    if (d < Duration::zero())
        throw std::invalid_argument("VirtualScheduler::advance: time only moves forward");
    // The sum saturates, so a huge step runs to the end of the range instead of wrapping.
    timeline_->runUntil(detail::saturatingAdd(timeline_->now(), d));
}

// Runs what is due now, with any undelayed work that it adds; later work stays pending.
void VirtualScheduler::runUntilIdle() { timeline_->runUntil(timeline_->now()); }

bool VirtualScheduler::advanceToNextWork()
{
    auto due = timeline_->nextDue();
    if (!due)
        return false;
    // Runs everything due by that time, not just one item. If elapse() has already passed it, the
    // overdue work runs and the clock does not go back.
    timeline_->runUntil(*due);
    return true;
}

std::size_t VirtualScheduler::pendingCount() const { return timeline_->pendingCount(); }

void VirtualScheduler::elapse(Duration d)
{
    if (d < Duration::zero())
        throw std::invalid_argument("VirtualScheduler::elapse: time only moves forward");
    timeline_->elapse(d);
}

} // namespace platform
