// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/linux/ThreadRunQueueClock.h"

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tervalin::testing {

// How long a step held the thread that made this, as the main-thread watch
// counts a stall (platform::MainThreadWatch): the wall time less the time the
// thread waited for a processor, so that a loaded machine adds nothing and
// what is left is the step's own work and what it waited on. A test client
// says it as a line "held <n> ms" just before the line that tells the step
// is done, and a test judges it: saying that line while the X server stands
// still shows that the step did not wait for the server for good, not that
// it did not wait seconds. Made on the thread it measures.
class HeldTime {
public:
    void start() { start_ = clock_.read(true); }

    // The line for the step started last, once: none when no step started
    // since the last one was told.
    std::optional<std::string> takeLine()
    {
        if (!start_)
            return std::nullopt;
        const platform::ThreadTimes now = clock_.read(true);
        const auto held = (now.wall - start_->wall) - (now.runQueueWait - start_->runQueueWait);
        start_.reset();
        return "held " + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(held).count()) + " ms";
    }

private:
    platform::ThreadRunQueueClock clock_;
    std::optional<platform::ThreadTimes> start_;
};

// The milliseconds of every "held <n> ms" line of a client's output, in
// order.
inline std::vector<long long> heldMilliseconds(const std::string& output)
{
    std::vector<long long> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string held;
        long long milliseconds = 0;
        std::string unit;
        if (words >> held >> milliseconds >> unit && held == "held" && unit == "ms")
            found.push_back(milliseconds);
    }
    return found;
}

// The longest of them; none without any.
inline std::optional<long long> longestHeld(const std::string& output)
{
    std::optional<long long> longest;
    for (const long long milliseconds : heldMilliseconds(output))
        if (!longest || milliseconds > *longest)
            longest = milliseconds;
    return longest;
}

} // namespace tervalin::testing
