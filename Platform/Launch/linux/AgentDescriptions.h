// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Launch/LaunchAgentDescription.h"
#include "Platform/Launch/LaunchControl.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The agents a launcher knows: those the application described to it.
class AgentDescriptions {
public:
    explicit AgentDescriptions(std::vector<LaunchAgentDescription> agents) : agents_(std::move(agents)) {}

    const std::vector<LaunchAgentDescription>& all() const { return agents_; }
    std::optional<LaunchAgentDescription> byName(std::string_view descriptionName) const;
    std::optional<LaunchAgentDescription> byLabel(std::string_view label) const;
    // Throws LaunchError naming the unknown agent.
    LaunchAgentDescription requireName(std::string_view descriptionName) const;

private:
    std::vector<LaunchAgentDescription> agents_;
};

// Ends every process of this user and this display that runs the program of
// one of the agents with that file name: SIGTERM, then SIGKILL after
// `grace`, each through a pidfd opened before it is checked to be the
// process the scan found.
LaunchOutcome endProgramProcesses(const AgentDescriptions& agents, std::string_view programName, Duration grace);

// The lines of an agent's output from `since` on. Each log line starts with
// its UTC time ("2026-12-12T13:48:26.123Z ..."); a line without one (a
// crash report, say) goes with the line before it.
std::string outputLinesSince(std::string_view text, WallTime since);

} // namespace platform
