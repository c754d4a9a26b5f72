// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// One login agent as the application describes it to the launcher: its
// service's name, its job's label, its program in the program folder and
// the service it offers.
struct LaunchAgentDescription {
    // The agent service's name, its unit's file name:
    // "com.caldremon.tervalin.input-agent.service".
    std::string name;
    std::string label;
    // Absolute: the agent's program in the program folder.
    std::filesystem::path program;
    std::string machServiceName;

    // The program's file name, e.g. "TervalinInputAgent".
    std::string programName() const { return program.filename().string(); }

    friend bool operator==(const LaunchAgentDescription&, const LaunchAgentDescription&) = default;
};

// The exit status of an agent that cannot work in this session at all (a
// Wayland session, or one without a display): the service manager does not
// start it again, where it would for any other failure.
inline constexpr int agentUnsupportedSessionStatus = 69;

} // namespace platform
