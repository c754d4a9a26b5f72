// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Launch/LaunchAgentDescription.h"
#include "Platform/Launch/LaunchControl.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The agents the bundle describes, read afresh on every lookup so that an
// updated bundle is seen at once.
class BundleAgents {
public:
    explicit BundleAgents(std::filesystem::path bundleRoot) : bundleRoot_(std::move(bundleRoot)) {}

    const std::filesystem::path& bundleRoot() const { return bundleRoot_; }
    std::vector<LaunchAgentDescription> all() const { return readLaunchAgentDescriptions(bundleRoot_); }
    std::optional<LaunchAgentDescription> byName(std::string_view descriptionName) const;
    std::optional<LaunchAgentDescription> byLabel(std::string_view label) const;
    // Throws LaunchError naming the missing description.
    LaunchAgentDescription requireName(std::string_view descriptionName) const;

private:
    std::filesystem::path bundleRoot_;
};

// Ends every process of this user that runs a program of the bundle with
// that file name: SIGTERM, then SIGKILL after `grace`.
LaunchOutcome endProgramProcesses(const BundleAgents& agents, std::string_view programName, Duration grace);

// The lines of an agent's output from `since` on. Each log line starts with
// its UTC time ("2026-12-12T13:48:26.123Z ..."); a line without one (a
// crash report, say) goes with the line before it.
std::string outputLinesSince(std::string_view text, WallTime since);

} // namespace platform
