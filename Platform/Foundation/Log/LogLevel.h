// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace platform {

// Ordered from least to most severe; a minimum level admits itself and
// everything after it.
enum class LogLevel { debug, info, notice, error, fault };

constexpr std::string_view toString(LogLevel level)
{
    switch (level) {
    case LogLevel::debug: return "debug";
    case LogLevel::info: return "info";
    case LogLevel::notice: return "notice";
    case LogLevel::error: return "error";
    case LogLevel::fault: return "fault";
    }
    return "unknown";
}

} // namespace platform
