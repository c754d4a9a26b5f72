// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/linux/UniqueFd.h"
#include "Platform/Foundation/Scheduler/MainThreadWatch.h"

#include <optional>
#include <string_view>

namespace platform {

// The clock of the thread that makes it: the steady clock, and the time on
// a CPU and the run-queue wait that the kernel keeps for the thread in
// /proc/thread-self/schedstat (its first two fields, in nanoseconds). The
// file stays open and is read again from its start at each reading, which
// costs one system call. Where the kernel keeps no such figures the wait
// reads as zero, so every stall counts in full, and the time on a CPU is the
// thread's CPU clock.
class ThreadRunQueueClock {
public:
    ThreadRunQueueClock();

    ThreadTimes read(bool withWait) const;
    bool knowsRunQueueWait() const { return schedstat_.isOpen(); }

    // The time on a CPU and the wait of a schedstat line ("<on CPU>
    // <waiting> <slices>"), in a ThreadTimes without wall time; none when it
    // is not one.
    static std::optional<ThreadTimes> schedstatTimesOf(std::string_view schedstat);

private:
    UniqueFd schedstat_;
};

} // namespace platform
