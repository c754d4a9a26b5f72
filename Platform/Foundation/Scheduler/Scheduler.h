// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Subscription.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace platform {

using Duration = std::chrono::nanoseconds;
using WallClock = std::chrono::system_clock;
using WallTime = WallClock::time_point;

// Seconds as the rest of the system speaks of them (0.2 s, 1.25 s).
constexpr Duration seconds(double value)
{
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(value));
}
constexpr double toSeconds(Duration value) { return std::chrono::duration<double>(value).count(); }

namespace detail {
struct WorkState;
}

// Handle on one piece of scheduled work. Copies share the work; cancelling
// prevents a run that has not started yet and is harmless afterwards.
class WorkItem {
public:
    WorkItem() = default;
    explicit WorkItem(std::shared_ptr<detail::WorkState> state) : state_(std::move(state)) {}
    // A fresh, not yet cancelled handle; queue implementations make one per
    // submission and check it just before running the work.
    static WorkItem create();

    void cancel();
    bool isCancelled() const;
    bool isValid() const { return static_cast<bool>(state_); }

private:
    std::shared_ptr<detail::WorkState> state_;
};

// A serial execution context: work runs one item at a time, in the order it
// became due, never concurrently with other work of the same queue.
class Queue {
public:
    virtual ~Queue() = default;

    virtual const std::string& label() const = 0;
    // Both may be called from any thread. A negative delay counts as none.
    virtual void async(std::function<void()> work) = 0;
    virtual WorkItem asyncAfter(Duration delay, std::function<void()> work) = 0;
    // Runs the work on this queue and returns once it has run. Called from
    // the queue itself it runs inline.
    virtual void sync(std::function<void()> work) = 0;
    virtual bool isCurrent() const = 0;
    // Ends the queue for good, as a program that is ending does before it
    // takes apart what the queue's work uses: pending work is dropped, and
    // so is work handed in later; an item running now may finish within
    // `limit`. Whether nothing of the queue runs any more: false while an
    // item still runs past the limit, or when called from that item itself,
    // and then whatever the item uses must stay.
    virtual bool shutDown(Duration limit) = 0;
};

class Scheduler {
public:
    virtual ~Scheduler() = default;

    virtual std::shared_ptr<Queue> mainQueue() = 0;
    virtual std::shared_ptr<Queue> makeSerialQueue(std::string label) = 0;

    // Monotonic time since the scheduler started: every interval, timeout and
    // debounce is measured with it. The wall clock only stamps dates.
    virtual Duration uptime() const = 0;
    virtual WallTime now() const = 0;

    // Calls `tick` on `queue` every `interval` until the returned subscription
    // is released or cancelled. The first tick comes one interval from now.
    // A tick already running when the subscription ends finishes, and no
    // further tick follows. The subscription keeps the queue alive; the queue
    // holds the timer only weakly, so nothing stays alive once it is released.
    // Throws std::invalid_argument for an interval that is not positive.
    Subscription scheduleRepeating(std::shared_ptr<Queue> queue, Duration interval, std::function<void()> tick);

    // As scheduleRepeating, but every tick falls on a whole multiple of
    // `interval` of uptime(), so that timers of one interval on one queue
    // wake their thread once between them instead of once each. The first
    // tick comes between half an interval and one and a half from now. The
    // scheduler must outlive the subscription.
    Subscription scheduleRepeatingOnTheBeat(std::shared_ptr<Queue> queue, Duration interval,
                                            std::function<void()> tick);
};

// Runs `work` on `queue` so that whoever lets the queue go never waits for
// it, as a quit must not wait for a call that waits on another program: the
// work holds the queue, so when the queue's owner goes first, the queue's
// last reference goes with the finished work, on the queue's own thread,
// which is then let go instead of joined. The work must own all it uses.
void asyncUnjoined(const std::shared_ptr<Queue>& queue, std::function<void()> work);

} // namespace platform
