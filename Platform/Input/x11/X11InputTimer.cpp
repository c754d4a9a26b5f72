// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Input/x11/X11InputTimer.h"

#include "Platform/Foundation/Scheduler/ThreadName.h"

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <utility>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace platform {

X11InputTimer::X11InputTimer(const std::string& threadName, Due due) : due_(std::move(due))
{
    // The steady clock is the monotonic one.
    timer_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
    stop_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (timer_ < 0 || stop_ < 0) {
        // Saved first, since close may overwrite errno.
        const int error = errno;
        if (timer_ >= 0)
            ::close(timer_);
        if (stop_ >= 0)
            ::close(stop_);
        throw std::system_error(error, std::generic_category(), "cannot make the input timer");
    }
    // Started last, because run polls both descriptors at once.
    thread_ = std::thread([this, threadName] { run(threadName); });
}

X11InputTimer::~X11InputTimer()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(stop_, &one, sizeof one);
    // The write above ends the poll, and the join waits out a due_ still running before the
    // descriptors close. The destructor must not run on the timer's own thread, which cannot join
    // itself.
    thread_.join();
    ::close(timer_);
    ::close(stop_);
}

void X11InputTimer::wakeBy(Clock::time_point when)
{
    std::lock_guard lock(mutex_);
    // A later time can be dropped because due_ names the next one whenever the timer fires.
    if (when >= armed_)
        return;
    armed_ = when;
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
    itimerspec spec{};
    // Zero would disarm the timer: a time long past fires at once.
    spec.it_value.tv_sec = since > 0 ? static_cast<time_t>(since / 1'000'000'000) : 0;
    // A steady time of 2.5 s becomes 2 s and 500,000,000 ns.
    spec.it_value.tv_nsec = since > 0 ? static_cast<long>(since % 1'000'000'000) : 1;
    ::timerfd_settime(timer_, TFD_TIMER_ABSTIME, &spec, nullptr);
}

void X11InputTimer::run(const std::string& threadName)
{
    nameCurrentThread(threadName);
    pollfd entries[2] = {{timer_, POLLIN, 0}, {stop_, POLLIN, 0}};
    for (;;) {
        if (::poll(entries, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Looked at before the timer, so stopping does not wait for another due_.
        if ((entries[1].revents & POLLIN) != 0)
            return;
        if ((entries[0].revents & POLLIN) == 0)
            continue;
        std::uint64_t expirations = 0;
        // Reading clears the expiry, or poll would return at once again. If wakeBy has just set
        // the timer anew, the non-blocking read fails instead of hanging.
        [[maybe_unused]] const auto read = ::read(timer_, &expirations, sizeof expirations);
        {
            // Fired: whatever is asked from here on arms it again, and so
            // does what `due` says is next.
            std::lock_guard lock(mutex_);
            armed_ = Clock::time_point::max();
        }
        // Called with mutex_ free, as due_ may need a lock whose holder is inside wakeBy. If
        // another thread has armed an earlier time meanwhile, that one stands.
        if (const auto next = due_())
            wakeBy(*next);
    }
}

} // namespace platform
