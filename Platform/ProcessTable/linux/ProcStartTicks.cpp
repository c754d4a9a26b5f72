#include "Platform/ProcessTable/linux/ProcStartTicks.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace platform {

std::optional<std::uint64_t> startTicksFromStat(std::string_view statLine)
{
    // The name in parentheses may hold spaces and parentheses of its own:
    // the fields start after the last ')'.
    const auto close = statLine.rfind(')');
    if (close == std::string_view::npos)
        return std::nullopt;
    std::istringstream fields{std::string(statLine.substr(close + 1))};
    // Field 22 of the line; the state (field 3) is the first after ')'.
    std::string field;
    for (int index = 3; index <= 22; ++index) {
        if (!(fields >> field))
            return std::nullopt;
    }
    std::uint64_t ticks = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), ticks);
    if (error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return ticks;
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
