// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Launch/LaunchAgentDescription.h"
#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace platform::testing {

// A temporary home with a program folder for agents, and a private runtime
// directory.
class LaunchTestFolder {
public:
    // The program folder at `place` inside the temporary root: a build
    // tree's, or where the package installs it ("usr/libexec/tervalin").
    explicit LaunchTestFolder(std::filesystem::path place = "src/build/run/libexec/tervalin") : place_(std::move(place))
    {
        std::filesystem::create_directories(programFolder());
        std::filesystem::create_directories(runtimeDirectory());
        ::chmod(runtimeDirectory().c_str(), 0700);
    }

    std::filesystem::path programFolder() const { return home.root() / place_; }
    std::filesystem::path runtimeDirectory() const { return home.root() / "run"; }

    // The agent of that label with its program of that name in the folder,
    // as the application describes it.
    LaunchAgentDescription describe(const std::string& label, const std::string& programName) const
    {
        return {label + ".service", label, programFolder() / programName, label + ".xpc"};
    }

    // Installs `program` as the agent's program.
    static void install(const LaunchAgentDescription& agent, const std::filesystem::path& program)
    {
        std::filesystem::copy_file(program, agent.program, std::filesystem::copy_options::overwrite_existing);
        ::chmod(agent.program.c_str(), 0755);
    }

private:
    std::filesystem::path place_;

public:
    TemporaryHome home;
};

} // namespace platform::testing
