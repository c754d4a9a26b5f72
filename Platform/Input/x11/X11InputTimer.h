// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace platform {

// A thread of its own that wakes at the earliest time it was asked to, and
// only then: asking sets a timer (timerfd) and wakes nobody. It runs `due`
// on that thread, which nothing else can block, and sleeps until the time
// `due` returns next (or until asked again). The input backend's watchdog
// and its delayed deliveries run here.
class X11InputTimer {
public:
    using Clock = std::chrono::steady_clock;
    using Due = std::function<std::optional<Clock::time_point>()>;

    // Throws std::system_error when the system gives no timer.
    X11InputTimer(const std::string& threadName, Due due);
    // Ends the thread; `due` runs no more once it returns.
    ~X11InputTimer();
    X11InputTimer(const X11InputTimer&) = delete;
    X11InputTimer& operator=(const X11InputTimer&) = delete;

    // `due` runs by `when` at the latest. Any thread; never blocks for long.
    void wakeBy(Clock::time_point when);

private:
    void run(const std::string& threadName);

    const Due due_;
    int timer_ = -1;
    int stop_ = -1;
    std::mutex mutex_;
    Clock::time_point armed_ = Clock::time_point::max();
    std::thread thread_;
};

} // namespace platform
