// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/ProcessTable/linux/ProcStartTicks.h"

#include "Platform/ProcessTable/linux/ProcStatLine.h"

#include <fstream>
#include <string>

namespace platform {

std::optional<std::uint64_t> startTicksFromStat(std::string_view statLine)
{
    const auto fields = readProcStatLine(statLine);
    if (!fields)
        return std::nullopt;
    return fields->startTicks;
}

std::optional<std::uint64_t> processStartTicks(pid_t pid, const std::filesystem::path& procRoot)
{
    std::ifstream stat(procRoot / std::to_string(pid) / "stat");
    std::string line;
    if (!stat || !std::getline(stat, line))
        return std::nullopt;
    return startTicksFromStat(line);
}

} // namespace platform
