// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Scheduler/linux/ThreadRunQueueClock.h"

#include <charconv>
#include <chrono>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace platform {

// Reads a thread's wall, CPU and run-queue times, taking the last two from a kernel file where
// possible and from the thread's CPU clock otherwise. The path resolves to the opening thread, so
// the descriptor stays bound to the thread that constructs the object, while the fallback measures
// whichever thread calls read(). Both agree only when read() is called on the constructing thread.
ThreadRunQueueClock::ThreadRunQueueClock() : schedstat_(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC))
{
}

std::optional<ThreadTimes> ThreadRunQueueClock::schedstatTimesOf(std::string_view schedstat)
{
    const char* at = schedstat.data();
    const char* end = schedstat.data() + schedstat.size();
    unsigned long long onCPU = 0;
    unsigned long long waiting = 0;
    auto first = std::from_chars(at, end, onCPU);
    // For "1500 200 7" this leaves 1500 ns on the CPU and continues after the space with 200 ns of
    // waiting.
    if (first.ec != std::errc() || first.ptr == end || *first.ptr != ' ')
        return std::nullopt;
    auto second = std::from_chars(first.ptr + 1, end, waiting);
    if (second.ec != std::errc())
        return std::nullopt;
    ThreadTimes times;
    times.onCPU = std::chrono::nanoseconds(onCPU);
    times.runQueueWait = std::chrono::nanoseconds(waiting);
    return times;
}

ThreadTimes ThreadRunQueueClock::read(bool withWait) const
{
    ThreadTimes times;
    times.wall = std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
    // Without the wait only the wall time is filled in, which spares the file read.
    if (!withWait)
        return times;
    if (schedstat_.isOpen()) {
        char buffer[96];
        // Reading at offset 0 leaves the file position alone, so each call gets fresh figures.
        const ssize_t got = ::pread(schedstat_.get(), buffer, sizeof buffer, 0);
        if (got > 0) {
            if (auto kept = schedstatTimesOf(std::string_view(buffer, static_cast<std::size_t>(got)))) {
                times.runQueueWait = kept->runQueueWait;
                times.onCPU = kept->onCPU;
                return times;
            }
        }
    }
    // Reached when the file did not open, could not be read or did not parse.
    timespec cpu{};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu) == 0)
        times.onCPU = std::chrono::seconds(cpu.tv_sec) + std::chrono::nanoseconds(cpu.tv_nsec);
    return times;
}

} // namespace platform
