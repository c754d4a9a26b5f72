// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <time.h>

namespace tervalin::bench {

// The main queue of another scheduler, timing every piece of work it runs:
// how long the launcher holds the main queue, on the wall clock and in the
// thread's own processor time (which a busy machine does not stretch).
class TimedQueue final : public platform::Queue {
public:
    // The inner queue does the queueing and running; this class only wraps the work handed to it.
    // Queued work keeps a raw pointer to this object, so the queue must outlive whatever is still
    // waiting in the inner one.
    explicit TimedQueue(std::shared_ptr<platform::Queue> inner) : inner_(std::move(inner)) {}

    const std::string& label() const override { return inner_->label(); }
    void async(std::function<void()> work) override { inner_->async(timed(std::move(work))); }
    platform::WorkItem asyncAfter(platform::Duration delay, std::function<void()> work) override
    {
        // Timing begins when the work starts to run, so the delay is not part of the sample.
        return inner_->asyncAfter(delay, timed(std::move(work)));
    }
    void sync(std::function<void()> work) override { inner_->sync(timed(std::move(work))); }
    bool isCurrent() const override { return inner_->isCurrent(); }
    bool shutDown(platform::Duration limit) override { return inner_->shutDown(limit); }

    // One entry for each finished piece of work, at the same index in both vectors. There is no
    // lock: read or clear them only while no work is running on another thread.
    std::vector<double> microseconds;
    std::vector<double> cpuMicroseconds;

    void clear()
    {
        microseconds.clear();
        cpuMicroseconds.clear();
    }

private:
    static double threadCpuMicroseconds()
    {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        // Two seconds and 500,000 ns give 2,000,500 microseconds.
        return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
    }

    std::function<void()> timed(std::function<void()> work)
    {
        // Both clocks are read inside the wrapper, on the thread that runs the work, because the
        // processor clock belongs to the calling thread.
        return [this, work = std::move(work)] {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = threadCpuMicroseconds();
            work();
            // The processor clock is read before the wall clock, so the wall time also spans this
            // reading and the push.
            cpuMicroseconds.push_back(threadCpuMicroseconds() - cpuStart);
            microseconds.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        };
    }

    std::shared_ptr<platform::Queue> inner_;
};

class TimedScheduler final : public platform::Scheduler {
public:
    // The inner main queue is asked for once, here, and the inner scheduler must outlive this one.
    explicit TimedScheduler(platform::Scheduler& inner)
        : inner_(inner), main_(std::make_shared<TimedQueue>(inner.mainQueue()))
    {
    }

    std::shared_ptr<platform::Queue> mainQueue() override { return main_; }
    std::shared_ptr<platform::Queue> makeSerialQueue(std::string label) override
    {
        // Serial queues come from the inner scheduler unwrapped: work on them leaves no samples.
        return inner_.makeSerialQueue(std::move(label));
    }
    platform::Duration uptime() const override { return inner_.uptime(); }
    platform::WallTime now() const override { return inner_.now(); }

    TimedQueue& timedMain() { return *main_; }

private:
    platform::Scheduler& inner_;
    std::shared_ptr<TimedQueue> main_;
};

// The value below which `share` of the values lie.
inline double percentile(std::vector<double> values, double share)
{
    // Also keeps size() - 1 below from wrapping around on an empty vector.
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Rounds down to an existing value, without interpolation: for 10 values and a share of 0.9,
    // 0.9 * 9 = 8.1 picks index 8, the ninth smallest. The share must lie between 0 and 1.
    const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[index];
}

} // namespace tervalin::bench
