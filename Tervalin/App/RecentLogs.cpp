// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/RecentLogs.h"

#include "Tervalin/App/AgentTable.h"

#include "Platform/Foundation/Log/LogRouter.h"

#include <algorithm>

namespace tervalin::app {

namespace {

// Merges log text from the application's memory and from the agents' launchers into one text in
// time order. collectRecentLogs makes one block of each source and hands them to mergeLogLines,
// which cuts them into entries, drops those of other subsystems and sorts the rest by stamp.
constexpr std::size_t stampLength = 24; // "2026-12-12T13:48:26.123Z"

struct Entry {
    std::string stamp;
    std::string lines;
};

// Only the first " [" in the line is looked at, so a prefix that appears later in the message does
// not count.
bool isOwnLine(std::string_view line)
{
    const auto open = line.find(" [");
    return open != std::string_view::npos && line.substr(open + 2).starts_with(systemLogSubsystemPrefix);
}

} // namespace

std::string mergeLogLines(const std::vector<std::string>& sources)
{
    std::vector<Entry> entries;
    for (const std::string& source : sources) {
        std::string_view text = source;
        bool keeping = false;
        while (!text.empty()) {
            const auto end = text.find('\n');
            const std::string_view line = text.substr(0, end);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            // The length check comes first and keeps the two index reads inside the line.
            const bool stamped = line.size() > stampLength && line[4] == '-' && line[10] == 'T';
            if (stamped) {
                // The choice holds for the unstamped lines that follow, so they are kept or
                // dropped with their stamped line. While it is true, entries is not empty, which
                // back() below needs.
                keeping = isOwnLine(line);
                if (keeping)
                    entries.push_back({std::string(line.substr(0, stampLength)), std::string(line) + "\n"});
            } else if (keeping && !line.empty()) {
                entries.back().lines += std::string(line) + "\n";
            }
        }
    }
    // Stamps of one fixed width in UTC sort as text just as they do in time.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.stamp < b.stamp; });
    std::string merged;
    for (const Entry& entry : entries)
        merged += entry.lines;
    return merged;
}

std::string collectRecentLogs(platform::LaunchControl& launch, platform::WallTime now)
{
    const platform::WallTime since = now - recentLogWindow;
    std::string own;
    for (const platform::LogRecord& record : platform::LogRouter::recentRecords(systemLogSubsystemPrefix)) {
        if (record.time >= since)
            own += platform::formatLogLine(record) + "\n";
    }
    std::vector<std::string> sources{own};
    std::string problems;
    for (const AgentEntry& agent : agentTable) {
        platform::LaunchLogExcerpt excerpt = launch.recentOutput(agent.label, since);
        sources.push_back(std::move(excerpt.text));
        if (!excerpt.problem.empty())
            problems += "\nUnable to collect recent Tervalin logs: " + excerpt.problem;
    }
    // The problems carry no stamp, so they are added after the merge, which would drop them or
    // attach them to another entry.
    return mergeLogLines(sources) + problems;
}

} // namespace tervalin::app
