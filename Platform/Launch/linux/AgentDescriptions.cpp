// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Launch/linux/AgentDescriptions.h"

#include "Platform/Foundation/Identifiers/Iso8601.h"
#include "Platform/Launch/linux/ProgramProcesses.h"

#include <cctype>

namespace platform {

// Looks up agents in a fixed list, ends the processes running their programs, and cuts an agent's
// output down to the lines since a moment. The lookups return copies of the first match, and
// requireName turns a missing one into a LaunchError. Ending processes matches agents by program
// file name, then scans for processes by the full program path. The output filter works on text
// alone and uses isStamped to tell dated lines from continuation lines.
std::optional<LaunchAgentDescription> AgentDescriptions::byName(std::string_view descriptionName) const
{
    for (const auto& agent : agents_) {
        if (agent.name == descriptionName)
            return agent;
    }
    return std::nullopt;
}

std::optional<LaunchAgentDescription> AgentDescriptions::byLabel(std::string_view label) const
{
    for (const auto& agent : agents_) {
        if (agent.label == label)
            return agent;
    }
    return std::nullopt;
}

LaunchAgentDescription AgentDescriptions::requireName(std::string_view descriptionName) const
{
    auto agent = byName(descriptionName);
    if (!agent)
        throw LaunchError("No agent is described as " + std::string(descriptionName) + ".");
    return *agent;
}

LaunchOutcome endProgramProcesses(const AgentDescriptions& agents, std::string_view programName, Duration grace)
{
    bool found = false;
    for (const auto& agent : agents.all()) {
        if (agent.programName() != programName)
            continue;
        for (const ProcessIdentity& process : processesRunningProgram(agent.program, ownDisplay())) {
            // The process may have ended since the scan, and its number may have been reused, so
            // path and start ticks are checked again. One that no longer matches is neither ended
            // nor counted as found.
            if (auto watch = ProcessWatch::openChecked(process.pid, agent.program, process.startTicks)) {
                found = true;
                watch->end(grace);
            }
        }
    }
    return found ? LaunchOutcome::success() : LaunchOutcome::failure("No matching processes were found");
}

namespace {

// "YYYY-MM-DDTHH:MM:SS" at the start of a line.
bool isStamped(std::string_view line)
{
    constexpr std::string_view shape = "dddd-dd-ddTdd:dd:dd";
    // The length check keeps line[i] in range below. Only the first 19 characters are compared, so
    // fractions and the zone after them don't matter.
    if (line.size() < shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
        if (shape[i] == 'd' ? !digit : line[i] != shape[i])
            return false;
    }
    return true;
}

} // namespace

std::string outputLinesSince(std::string_view text, WallTime since)
{
    // The same UTC form compares in time order as text, to the second.
    const std::string from = iso8601UTC(since).substr(0, 19);
    std::string kept;
    // Undated lines before the first dated one are dropped, since their time is unknown.
    bool keeping = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // Without the npos case, end + 1 would wrap to 0 on a last line with no newline, and the
        // loop would never finish.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // An undated line leaves the flag alone and so shares the fate of the dated line above it.
        // With since at 13:48:26.900, a line stamped 13:48:26.123 is still kept, because both are
        // cut to 13:48:26.
        if (isStamped(line))
            keeping = line.substr(0, 19) >= from;
        if (keeping && !line.empty()) {
            kept += line;
            kept += '\n';
        }
    }
    return kept;
}

} // namespace platform
