// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The fields of a /proc/<pid>/stat line that the process table reads, by
// their numbers in proc(5).
struct ProcStatLine {
    // Between the parentheses; it may hold spaces and parentheses itself.
    std::string_view kernelName;
    char state = '?';                // 3
    std::uint64_t userTicks = 0;     // 14
    std::uint64_t systemTicks = 0;   // 15
    std::uint64_t startTicks = 0;    // 22
    std::uint64_t residentPages = 0; // 24
};

// Nothing when the line is cut short or a field is not a number. The
// kernel name points into `line`.
std::optional<ProcStatLine> readProcStatLine(std::string_view line);

} // namespace platform
