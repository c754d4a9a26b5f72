// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/LogLevel.h"
#include "Platform/Foundation/Log/SignpostInterval.h"

#include <string>
#include <string_view>

namespace platform {

// A log handle for one subsystem and category, the way the system log names
// its sources: subsystem per program ("com.caldremon.tervalin.app"), category
// per area ("app", "agent", "performance"). Cheap to call from any thread,
// including latency-sensitive ones: a record nobody listens to is dropped
// before anything is formatted, and a call never throws.
//
// Log lines end up on standard error and in diagnostics exports: callers never
// log secrets (keys, clipboard contents, typed text), only identifiers and
// error texts.
class Logger {
public:
    Logger(std::string subsystem, std::string category);

    const std::string& subsystem() const noexcept { return subsystem_; }
    const std::string& category() const noexcept { return category_; }

    void log(LogLevel level, std::string_view message) const noexcept;
    void debug(std::string_view message) const noexcept { log(LogLevel::debug, message); }
    void info(std::string_view message) const noexcept { log(LogLevel::info, message); }
    void notice(std::string_view message) const noexcept { log(LogLevel::notice, message); }
    void error(std::string_view message) const noexcept { log(LogLevel::error, message); }
    void fault(std::string_view message) const noexcept { log(LogLevel::fault, message); }

    // Starts timing an interval; see SignpostInterval. The interval refers to
    // this logger, which must outlive it (loggers are process-lifetime handles).
    // A literal name is kept as a pointer and costs no allocation.
    [[nodiscard]] SignpostInterval beginInterval(const char* name) const noexcept;
    [[nodiscard]] SignpostInterval beginInterval(std::string name) const noexcept;

private:
    std::string subsystem_;
    std::string category_;
};

} // namespace platform
