// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include <sys/types.h>

namespace platform {

// When a process started, in clock ticks after boot: with its pid it names
// one process for good, since a pid is reused only by a later start.

// From a /proc/<pid>/stat line; nothing when the line cannot be read.
std::optional<std::uint64_t> startTicksFromStat(std::string_view statLine);

// From `procRoot`/<pid>/stat; nothing when the process has gone or the file
// cannot be read.
std::optional<std::uint64_t> processStartTicks(pid_t pid, const std::filesystem::path& procRoot = "/proc");

// Now, on the clock of start ticks (the kernel's boot time, in the same
// ticks and rounded down as they are): a process whose start ticks are
// greater started after this moment. Nothing when the clock cannot be read.
std::optional<std::uint64_t> startTicksNow();

} // namespace platform
