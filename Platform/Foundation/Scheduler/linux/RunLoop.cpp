// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/linux/RunLoop.h"

#include "Platform/Foundation/Scheduler/CaughtWork.h"

#include <algorithm>
#include <future>
#include <memory>
#include <stdexcept>

namespace platform {

namespace {

RunLoop::Clock::time_point dueAfter(Duration delay)
{
    const auto now = RunLoop::Clock::now();
    if (delay <= Duration::zero())
        return now;
    const auto room = RunLoop::Clock::time_point::max() - now;
    return delay >= room ? RunLoop::Clock::time_point::max() : now + std::chrono::duration_cast<RunLoop::Clock::duration>(delay);
}

// Waits far in the future are cut into steps so that a deadline near the
// end of the clock's range never overflows inside the condition variable.
constexpr auto longestWait = std::chrono::hours(24);

} // namespace

bool RunLoop::later(const Entry& a, const Entry& b)
{
    return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
}

WorkItem RunLoop::enqueue(Duration delay, std::function<void()> work)
{
    auto item = WorkItem::create();
    const auto due = dueAfter(delay);
    std::unique_lock lock(mutex_);
    if (shutDown_) {
        lock.unlock();
        // Destroyed here, outside the lock, so a waiting enqueueAndWait()
        // learns at once that its work will never run.
        work = nullptr;
        return item;
    }
    heap_.push_back(Entry{due, nextSequence_++, std::move(work), item});
    std::push_heap(heap_.begin(), heap_.end(), later);
    // Woken after the lock is let go, so the loop does not wake only to
    // block on the mutex we still hold.
    lock.unlock();
    wake_.notify_one();
    return item;
}

void RunLoop::enqueueAndWait(std::function<void()> work)
{
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    enqueue(Duration::zero(), [work = std::move(work), done] {
        try {
            work();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
    finished.get();
}

void RunLoop::run()
{
    std::unique_lock lock(mutex_);
    ++runs_;
    // Counted out under the lock, whichever way the run ends.
    struct RunCount {
        RunLoop& loop;
        ~RunCount()
        {
            --loop.runs_;
            loop.runEnded_.notify_all();
        }
    } const counted{*this};
    for (;;) {
        if (shutDown_)
            return;
        if (stopRequested_) {
            stopRequested_ = false;
            return;
        }
        if (heap_.empty()) {
            wake_.wait(lock);
            continue;
        }
        const auto now = Clock::now();
        const auto due = heap_.front().due;
        if (due > now) {
            wake_.wait_until(lock, due - now > longestWait ? now + longestWait : due);
            continue;
        }
        std::pop_heap(heap_.begin(), heap_.end(), later);
        Entry entry = std::move(heap_.back());
        heap_.pop_back();
        lock.unlock();
        if (!entry.item.isCancelled())
            runCaught(label_, entry.work);
        // The closure is destroyed before the lock is taken again: what it
        // holds may be the last reference to the queue running this loop.
        entry = Entry{};
        lock.lock();
    }
}

void RunLoop::stop()
{
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
    wake_.notify_all();
}

void RunLoop::shutDown()
{
    std::vector<Entry> dropped;
    {
        std::lock_guard lock(mutex_);
        shutDown_ = true;
        dropped.swap(heap_);
        wake_.notify_all();
    }
    // The dropped closures are destroyed here, outside the lock, since what
    // they hold may enqueue again on the way out.
}

bool RunLoop::waitUntilNotRunning(Duration limit)
{
    std::unique_lock lock(mutex_);
    return runEnded_.wait_for(lock, std::max(limit, Duration::zero()), [this] { return runs_ == 0; });
}

} // namespace platform
