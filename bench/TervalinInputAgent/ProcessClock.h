// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include <sys/types.h>

// What the scheduler counted for every thread of a process so far
// (/proc/<pid>/task/*/schedstat): the time its threads ran, the time they
// waited runnable for a processor, and how often one was switched in. The
// difference of two readings is what happened in between.
struct ProcessClock {
    double cpuMicroseconds = 0;
    double waitMicroseconds = 0;
    std::uint64_t switches = 0;

    static ProcessClock read(pid_t process);
    ProcessClock operator-(const ProcessClock& earlier) const;
};
