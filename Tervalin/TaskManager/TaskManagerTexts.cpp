// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/TaskManagerTexts.h"

#include "Platform/Foundation/Text/CaseFolding.h"

#include <array>
#include <cstdio>

namespace tervalin::app {

// Builds the texts the task manager shows: sizes, percentages, counts and the sentences that
// explain a refusal, plus the test behind a search. The functions keep no state between calls.
// memoryText divides by 1024 until the value is below 1024 or the units run out: 1,572,864 bytes
// become 1536 KB, then "1.5 MB".
std::string memoryText(std::uint64_t bytes)
{
    if (bytes == 0)
        return "Zero KB";
    if (bytes < 1024)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    constexpr std::array<const char*, 5> units{"KB", "MB", "GB", "TB", "PB"};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // The second test stops at PB, so the index cannot run past the units and larger values simply
    // stay in PB.
    while (value >= 1024.0 && unit + 1 < units.size()) {
        value /= 1024.0;
        ++unit;
    }
    // Kilobytes whole, megabytes to a tenth, larger to a hundredth.
    const int decimals = unit == 0 ? 0 : (unit == 1 ? 1 : 2);
    char text[48];
    std::snprintf(text, sizeof text, "%.*f %s", decimals, value, units[unit]);
    return text;
}

std::string cpuText(double percent)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", percent);
    return text;
}

bool isHighCpu(double percent) { return percent >= 50.0; }

std::string wholePercentText(double percent)
{
    char text[32];
    // Under the usual rounding mode an exact half goes to the even neighbour: 42.5 gives "42%",
    // 43.5 gives "44%".
    std::snprintf(text, sizeof text, "%.0f%%", percent);
    return text;
}

std::string countText(std::size_t count, std::string_view noun)
{
    return std::to_string(static_cast<long long>(count)) + " " + std::string(noun);
}

bool containsIgnoringCase(std::string_view text, std::string_view fragment)
{
    // Both sides are folded before the search. An empty fragment is found at position 0, so it
    // matches every text.
    return platform::foldCase(text).find(platform::foldCase(fragment)) != std::string::npos;
}

std::string noLocalProcessText(const std::string& name, const std::string& machine)
{
    const std::string where = machine.empty() ? "another computer" : machine;
    return "“" + name + "” runs on " + where + ": its windows are shown here, but there is no process on this "
           "computer to end.";
}

std::string endRefusedText(const std::string& name)
{
    return "Couldn’t end “" + name + "”. Linux lets you end only your own processes — ending another user’s "
           "process needs administrator rights.";
}

std::string priorityRefusedText(const std::string& name)
{
    return "Couldn’t change the priority of “" + name
           + "”. Linux only lets you lower the priority of your own processes — raising it, or changing another "
             "user’s process, needs administrator rights.";
}

} // namespace tervalin::app
