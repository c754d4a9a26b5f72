// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Launch/LaunchControl.h"

#include <future>
#include <memory>
#include <mutex>

namespace tervalin::app {

// A launcher that is still being chosen: choosing one asks the session's
// service manager with a child process, which the main thread does not wait
// for. Every call (all of them are made off the main thread) waits until
// the choice is made, then goes to the chosen launcher.
class PendingLaunchControl final : public platform::LaunchControl {
public:
    explicit PendingLaunchControl(std::future<std::unique_ptr<platform::LaunchControl>> chosen);

    platform::LaunchServiceStatus agentStatus(std::string_view descriptionName) override;
    void registerAgent(std::string_view descriptionName) override;
    void unregisterAgent(std::string_view descriptionName) override;
    platform::LaunchServiceStatus loginItemStatus(std::string_view identifier) override;
    void registerLoginItem(std::string_view identifier, std::string_view name,
                           const std::filesystem::path& program,
                           const std::vector<std::string>& arguments) override;
    void unregisterLoginItem(std::string_view identifier) override;
    bool isJobLoaded(std::string_view label) override;
    platform::LaunchOutcome kickstart(std::string_view label, bool restart) override;
    platform::LaunchOutcome bootout(std::string_view label) override;
    platform::LaunchOutcome terminateProgram(std::string_view programName) override;
    platform::LaunchLogExcerpt recentOutput(std::string_view label, platform::WallTime since) override;

private:
    platform::LaunchControl& chosen();

    std::mutex mutex_;
    std::future<std::unique_ptr<platform::LaunchControl>> pending_;
    std::unique_ptr<platform::LaunchControl> chosen_;
};

} // namespace tervalin::app
