// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the agents' user units that the package installs:
//
//   tervalin_write_agent_units <installed program folder> <output folder>
//
// each the very text SystemdLaunchControl writes for a build tree's agent,
// for the agent's program in the installed program folder.

#include "Tervalin/App/AgentTable.h"

#include "Platform/Launch/linux/SystemdLaunchControl.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: tervalin_write_agent_units <installed program folder> <output folder>\n", stderr);
        return 2;
    }
    try {
        const std::filesystem::path output = argv[2];
        std::filesystem::create_directories(output);
        for (const auto& agent : tervalin::app::launchAgentDescriptions(argv[1])) {
            const auto path = output / platform::SystemdLaunchControl::unitName(agent.label);
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            file << platform::SystemdLaunchControl::unitText(agent);
            if (!file.flush()) {
                std::fprintf(stderr, "tervalin_write_agent_units: could not write %s\n", path.c_str());
                return 1;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tervalin_write_agent_units: %s\n", error.what());
        return 1;
    }
    return 0;
}
