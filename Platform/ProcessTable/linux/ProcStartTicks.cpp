// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/ProcessTable/linux/ProcStartTicks.h"

#include "Platform/ProcessTable/linux/ProcStatLine.h"

#include <ctime>
#include <fstream>
#include <string>

#include <unistd.h>

namespace platform {

std::optional<std::uint64_t> startTicksFromStat(std::string_view statLine)
{
    const auto fields = readProcStatLine(statLine);
    if (!fields)
        return std::nullopt;
    return fields->startTicks;
}

// openChecked compares this result with a remembered number. An empty optional differs from every
// number, so a stat file that cannot be read counts as a process that is gone.
std::optional<std::uint64_t> processStartTicks(pid_t pid, const std::filesystem::path& procRoot)
{
    std::ifstream stat(procRoot / std::to_string(pid) / "stat");
    std::string line;
    if (!stat || !std::getline(stat, line))
        return std::nullopt;
    return startTicksFromStat(line);
}

std::optional<std::uint64_t> startTicksNow()
{
    const long hertz = ::sysconf(_SC_CLK_TCK);
    timespec now{};
    // CLOCK_BOOTTIME also counts time spent suspended, as the start times in /proc do;
    // CLOCK_MONOTONIC would fall behind after a suspend.
    if (hertz <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return std::nullopt;
    // As the kernel turns a start time into ticks: whole ticks, rounded down.
    const std::uint64_t nanosecondsPerTick = 1'000'000'000ULL / static_cast<std::uint64_t>(hertz);
    const std::uint64_t nanoseconds =
        static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000ULL + static_cast<std::uint64_t>(now.tv_nsec);
    // At 100 ticks a second a tick is 10000000 ns, so 12.345678901 s after boot gives 1234.
    return nanoseconds / nanosecondsPerTick;
}

} // namespace platform
