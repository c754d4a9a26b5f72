// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/Platform/Foundation/Files/TemporaryHome.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace platform::testing {

// A temporary home with an installed bundle whose LaunchAgents folder
// describes agents, and a private runtime directory.
class LaunchTestBundle {
public:
    // The bundle at `bundlePlace` inside the temporary root: where a user
    // keeps an application, or where the package installs it
    // ("usr/lib/tervalin").
    explicit LaunchTestBundle(std::filesystem::path bundlePlace = "Applications/Tervalin.app")
        : bundlePlace_(std::move(bundlePlace))
    {
        std::filesystem::create_directories(launchAgents());
        std::filesystem::create_directories(runtimeDirectory());
        ::chmod(runtimeDirectory().c_str(), 0700);
    }

    std::filesystem::path bundleRoot() const { return home.root() / bundlePlace_; }
    std::filesystem::path launchAgents() const { return bundleRoot() / "Contents" / "Library" / "LaunchAgents"; }
    std::filesystem::path runtimeDirectory() const { return home.root() / "run"; }

    static std::string description(const std::string& label, const std::string& program, const std::string& service)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
               "\t<key>Label</key>\n\t<string>" + label + "</string>\n"
               "\t<key>BundleProgram</key>\n\t<string>" + program + "</string>\n"
               "\t<key>MachServiceName</key>\n\t<string>" + service + "</string>\n"
               "</dict>\n</plist>\n";
    }

    // Describes an agent and installs `program` at its place; returns where.
    std::filesystem::path addAgent(const std::string& label, const std::string& programName,
                                   const std::filesystem::path& program)
    {
        const std::string relative = "Contents/Library/LoginItems/" + programName + ".app/Contents/MacOS/" + programName;
        std::ofstream(launchAgents() / (label + ".plist")) << description(label, relative, label + ".xpc");
        const auto installed = bundleRoot() / relative;
        std::filesystem::create_directories(installed.parent_path());
        std::filesystem::copy_file(program, installed, std::filesystem::copy_options::overwrite_existing);
        ::chmod(installed.c_str(), 0755);
        return installed;
    }

private:
    std::filesystem::path bundlePlace_;

public:
    TemporaryHome home;
};

} // namespace platform::testing
