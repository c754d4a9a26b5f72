#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace platform {

class Logger;

// Times one interval of a hot path (one event-tap callback, one window
// action) on the monotonic clock. end(), or destruction, emits one debug-level
// record through the logger that began it, with the message "<name> <ms> ms"
// and the measurements in LogRecord::signpost. Signposts are for measuring,
// so like all debug records they reach only the sinks that ask for debug.
class SignpostInterval {
public:
    SignpostInterval(const Logger& logger, std::string name) noexcept;
    SignpostInterval(SignpostInterval&& other) noexcept;
    SignpostInterval& operator=(SignpostInterval&& other) noexcept;
    SignpostInterval(const SignpostInterval&) = delete;
    SignpostInterval& operator=(const SignpostInterval&) = delete;
    ~SignpostInterval() { end(); }

    // Ends the interval and returns its length; later calls do nothing and
    // return zero.
    Duration end() noexcept;

    std::uint64_t id() const noexcept { return id_; }
    const std::string& name() const noexcept { return name_; }

private:
    const Logger* logger_;
    std::string name_;
    std::uint64_t id_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace platform
