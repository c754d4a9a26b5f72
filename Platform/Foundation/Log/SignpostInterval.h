// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class Logger;

// Times one interval of a hot path (one event-tap callback, one window
// action) on the monotonic clock. end(), or destruction, emits one debug-level
// record through the logger that began it, with the message "<name> <ms> ms"
// and the measurements in LogRecord::signpost. Signposts are for measuring,
// so like all debug records they reach only the sinks that ask for debug.
//
// Beginning an interval with a literal name allocates nothing, so a hot path
// can time itself on every call; the text is built only at the end, and only
// when a sink listens.
class SignpostInterval {
public:
    // `name` must outlive the interval (a literal does): only the pointer is
    // kept.
    SignpostInterval(const Logger& logger, const char* name) noexcept;
    // A name made at run time; the interval keeps its own copy.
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
    std::string_view name() const noexcept
    {
        return staticName_ != nullptr ? std::string_view(staticName_) : std::string_view(ownedName_);
    }

private:
    const Logger* logger_;
    const char* staticName_ = nullptr;
    std::string ownedName_;
    std::uint64_t id_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace platform
