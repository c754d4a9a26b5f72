// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// Work ordered by due time (then by submission) and the loop that runs it on
// whichever thread calls run(). The real queues are built on it: a serial
// queue runs it on a thread of its own, the main queue on the program's main
// thread. Every member may be called from any thread.
//
// Work that throws is logged with the loop's label and the loop goes on with
// the next item: one bad answer from outside must not end a queue, or the
// program with it. (Work handed in by enqueueAndWait hands its exception to
// the waiting caller instead.)
class RunLoop {
public:
    using Clock = std::chrono::steady_clock;

    explicit RunLoop(std::string label = "run loop") : label_(std::move(label)) {}
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    WorkItem enqueue(Duration delay, std::function<void()> work);
    // Enqueues the work and blocks until it has run, rethrowing what it
    // threw. Throws std::future_error (broken promise) when the loop is shut
    // down before the work could run. Never call it from the thread running
    // the loop: run the work inline there.
    void enqueueAndWait(std::function<void()> work);

    // Runs due work on the calling thread until stop() or shutDown(). A
    // stop() that comes before run() makes it return at once; each stop ends
    // one run.
    void run();
    void stop();
    // Drops all pending work, and work enqueued later, and ends every run
    // for good. Work that is running finishes.
    void shutDown();
    // Waits up to `limit` until no thread is inside run(); whether none is.
    bool waitUntilNotRunning(Duration limit);

private:
    struct Entry {
        Clock::time_point due;
        std::uint64_t sequence = 0;
        std::function<void()> work;
        WorkItem item;
    };
    static bool later(const Entry& a, const Entry& b);

    const std::string label_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Entry> heap_; // a min-heap on (due, sequence)
    std::uint64_t nextSequence_ = 0;
    bool stopRequested_ = false;
    bool shutDown_ = false;
    int runs_ = 0;
    std::condition_variable runEnded_;
};

} // namespace platform
