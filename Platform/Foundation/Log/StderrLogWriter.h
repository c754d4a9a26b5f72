// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

namespace platform {

// Writes log lines to standard error from a thread of its own, so a caller
// never waits on a slow terminal or on a pipe nobody drains. When `capacity`
// lines are waiting, further lines are dropped and counted, and the count is
// written as a line of its own once the writer catches up.
// The writer thread is detached and uses this object, so an instance must
// live until the process ends; the log router keeps its one forever.
class StderrLogWriter {
public:
    explicit StderrLogWriter(std::size_t capacity);
    StderrLogWriter(const StderrLogWriter&) = delete;
    StderrLogWriter& operator=(const StderrLogWriter&) = delete;

    void enqueue(std::string line) noexcept;

    // Waits until every enqueued line has been written, at most `timeout`.
    // Returns whether it got there.
    bool flush(Duration timeout) noexcept;

private:
    void startThreadLocked();
    void run();

    const std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::deque<std::string> pending_;
    std::size_t dropped_ = 0;
    bool writing_ = false;
    bool threadStarted_ = false;
};

} // namespace platform
