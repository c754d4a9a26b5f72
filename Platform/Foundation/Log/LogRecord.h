// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Log/LogLevel.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The measured part of a signpost interval. `id` tells intervals of the same
// name apart; `duration` is monotonic time from begin to end.
struct Signpost {
    std::string name;
    std::uint64_t id = 0;
    Duration duration{};

    bool operator==(const Signpost&) const = default;
};

struct LogRecord {
    WallTime time{};
    LogLevel level = LogLevel::info;
    std::string subsystem;
    std::string category;
    std::string message;
    std::optional<Signpost> signpost; // set on the record that ends an interval

    bool operator==(const LogRecord&) const = default;
};

// One line, no trailing newline:
// "2026-12-12T13:48:26.123Z notice [com.caldremon.tervalin.app:app] message".
// Control characters in the message are escaped so one record stays one line.
std::string formatLogLine(const LogRecord& record);

} // namespace platform
