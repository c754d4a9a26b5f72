// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Foundation/Log/Logger.h"

#include "Platform/Foundation/Log/LogRouter.h"

namespace platform {

// Stamps each message with the time and this logger's subsystem and category and passes it to
// LogRouter, or starts intervals that report through the same names.
Logger::Logger(std::string subsystem, std::string category)
    : subsystem_(std::move(subsystem)), category_(std::move(category))
{
}

void Logger::log(LogLevel level, std::string_view message) const noexcept
{
    // Checked before the record is built, so a disabled level costs no string copies.
    if (!LogRouter::isEnabled(level))
        return;
    try {
        LogRouter::dispatch(LogRecord{WallClock::now(), level, subsystem_, category_, std::string(message), {}});
    } catch (...) {
        // Building the record ran out of memory; the caller goes on.
    }
}

SignpostInterval Logger::beginInterval(const char* name) const noexcept { return SignpostInterval(*this, name); }

SignpostInterval Logger::beginInterval(std::string name) const noexcept
{
    return SignpostInterval(*this, std::move(name));
}

} // namespace platform
