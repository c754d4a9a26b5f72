// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProcessClock.h"

#include <filesystem>
#include <fstream>
#include <string>

// Adds up the schedstat numbers of each thread listed under the process at the moment of the call,
// so callers read before and after some work and subtract.
ProcessClock ProcessClock::read(pid_t process)
{
    ProcessClock clock;
    std::error_code error;
    const auto tasks = std::filesystem::path("/proc") / std::to_string(process) / "task";
    // A task folder that cannot be opened sets the error code instead of throwing, leaving the
    // totals at zero.
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream in(task.path() / "schedstat");
        std::uint64_t runNs = 0;
        std::uint64_t waitNs = 0;
        std::uint64_t slices = 0;
        // A thread that ends before its file is read adds nothing.
        if (in >> runNs >> waitNs >> slices) {
            clock.cpuMicroseconds += static_cast<double>(runNs) / 1000;
            clock.waitMicroseconds += static_cast<double>(waitNs) / 1000;
            clock.switches += slices;
        }
    }
    return clock;
}

ProcessClock ProcessClock::operator-(const ProcessClock& earlier) const
{
    // The later reading goes on the left, since the unsigned switches would wrap below zero.
    return {cpuMicroseconds - earlier.cpuMicroseconds, waitMicroseconds - earlier.waitMicroseconds,
            switches - earlier.switches};
}
