// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Log/SignpostInterval.h"

#include "Platform/Foundation/Log/LogRouter.h"
#include "Platform/Foundation/Log/Logger.h"

#include <atomic>
#include <cstdio>
#include <utility>

namespace platform {

namespace {

// Numbers each interval, notes its start on the steady clock and turns it into at most one debug
// record when end() runs. A non-null logger_ marks an interval as still open. Both moves and end()
// take that pointer by exchange, so one object at a time can report a measurement, and the
// destructor's own end() does nothing once it is gone.
std::uint64_t nextSignpostId() noexcept
{
    static std::atomic<std::uint64_t> counter{0};
    // fetch_add() returns the old count, so ids start at 1. Relaxed order is enough because only
    // uniqueness matters.
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

} // namespace

SignpostInterval::SignpostInterval(const Logger& logger, const char* name) noexcept
    : logger_(&logger), staticName_(name), id_(nextSignpostId()), start_(std::chrono::steady_clock::now())
{
}

SignpostInterval::SignpostInterval(const Logger& logger, std::string name) noexcept
    : logger_(&logger), ownedName_(std::move(name)), id_(nextSignpostId()), start_(std::chrono::steady_clock::now())
{
}

SignpostInterval::SignpostInterval(SignpostInterval&& other) noexcept
    : logger_(std::exchange(other.logger_, nullptr)), staticName_(other.staticName_),
      ownedName_(std::move(other.ownedName_)), id_(other.id_), start_(other.start_)
{
}

SignpostInterval& SignpostInterval::operator=(SignpostInterval&& other) noexcept
{
    if (this != &other) {
        // Reports the interval held so far before its fields are overwritten. On self-assignment
        // this would close the very interval being kept, hence the check above.
        end();
        logger_ = std::exchange(other.logger_, nullptr);
        staticName_ = other.staticName_;
        ownedName_ = std::move(other.ownedName_);
        id_ = other.id_;
        start_ = other.start_;
    }
    return *this;
}

Duration SignpostInterval::end() noexcept
{
    const Logger* logger = std::exchange(logger_, nullptr);
    if (logger == nullptr)
        return Duration::zero();
    // Taken before the router check and the formatting, so their cost is not measured.
    const Duration elapsed = std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start_);
    if (!LogRouter::isEnabled(LogLevel::debug))
        return elapsed;
    try {
        char milliseconds[32];
        // With the name "redraw", an elapsed time of 1.5 ms gives the message "redraw 1.500 ms".
        std::snprintf(milliseconds, sizeof milliseconds, " %.3f ms", std::chrono::duration<double, std::milli>(elapsed).count());
        std::string text(name());
        LogRouter::dispatch(LogRecord{WallClock::now(), LogLevel::debug, logger->subsystem(), logger->category(),
            text + milliseconds, Signpost{text, id_, elapsed}});
    } catch (...) {
        // Out of memory: the measurement is lost, the caller goes on.
    }
    return elapsed;
}

} // namespace platform
