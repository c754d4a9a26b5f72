// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One agent as the bundle describes it, in a property list of the bundle's
// Contents/Library/LaunchAgents folder:
//
//   <plist version="1.0"><dict>
//     <key>Label</key><string>com.caldremon.tervalin.input-agent</string>
//     <key>BundleProgram</key><string>Contents/Library/LoginItems/…/TervalinInputAgent</string>
//     <key>MachServiceName</key><string>com.caldremon.tervalin.input-agent.xpc</string>
//   </dict></plist>
//
// The program is named relative to the bundle root and must stay inside it.
struct LaunchAgentDescription {
    // The file's name, e.g. "com.caldremon.tervalin.input-agent.plist".
    std::string name;
    std::string label;
    // Absolute: the bundle root joined with BundleProgram.
    std::filesystem::path program;
    std::string machServiceName;

    // The program's file name, e.g. "TervalinInputAgent".
    std::string programName() const { return program.filename().string(); }

    friend bool operator==(const LaunchAgentDescription&, const LaunchAgentDescription&) = default;
};

// The description in `propertyList`, for a bundle at `bundleRoot`; none when
// a key is missing or empty, the label is not a plain reverse-DNS name
// (letters, digits, '.', '-', '_'), or the program is absolute or leaves the
// bundle.
std::optional<LaunchAgentDescription> parseLaunchAgentDescription(std::string_view propertyList,
                                                                  std::string_view name,
                                                                  const std::filesystem::path& bundleRoot);

// <bundleRoot>/Contents/Library/LaunchAgents
std::filesystem::path launchAgentsFolder(const std::filesystem::path& bundleRoot);

// Every readable, valid description of the folder, by file name. Files that
// do not end in ".plist" or do not describe an agent are passed over. An
// empty bundle root (no installed bundle) describes nothing.
std::vector<LaunchAgentDescription> readLaunchAgentDescriptions(const std::filesystem::path& bundleRoot);

} // namespace platform
