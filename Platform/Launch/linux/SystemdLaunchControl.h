#pragma once

#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Process/ProcessRunner.h"
#include "Platform/Launch/LaunchControl.h"
#include "Platform/Launch/linux/AutostartEntries.h"
#include "Platform/Launch/linux/BundleAgents.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The launcher of a session with a systemd user manager. Each agent becomes
// the user unit "<label>.service", generated from its description into
// $XDG_CONFIG_HOME/systemd/user and enabled for default.target, so that the
// manager starts it with the user's session; the jobs are driven with
// `systemctl --user` and their output read back with `journalctl --user`.
// Every tool runs with an argument vector, a deadline and capped output.
class SystemdLaunchControl final : public LaunchControl {
public:
    static constexpr Duration toolDeadline = std::chrono::seconds(15);

    SystemdLaunchControl(std::filesystem::path bundleRoot, std::shared_ptr<FileManager> files,
                         std::shared_ptr<ProcessRunner> runner);

    // Whether a user manager answers `systemctl --user`.
    static bool userManagerAnswers(ProcessRunner& runner);

    static std::string unitName(std::string_view label) { return std::string(label) + ".service"; }
    // The unit file of an agent. Throws LaunchError for a program path that
    // a unit file cannot hold (a line break).
    static std::string unitText(const LaunchAgentDescription& agent);
    // One word of a unit's command line: quoted, with what systemd would
    // read as an escape, a specifier or a variable escaped.
    static std::string execArgument(std::string_view argument);

    std::filesystem::path unitFolder() const { return unitFolder_; }

    LaunchServiceStatus agentStatus(std::string_view descriptionName) override;
    void registerAgent(std::string_view descriptionName) override;
    void unregisterAgent(std::string_view descriptionName) override;
    LaunchServiceStatus loginItemStatus(std::string_view identifier) override;
    void unregisterLoginItem(std::string_view identifier) override;
    bool isJobLoaded(std::string_view label) override;
    LaunchOutcome kickstart(std::string_view label, bool restart) override;
    LaunchOutcome bootout(std::string_view label) override;
    LaunchOutcome terminateProgram(std::string_view programName) override;
    LaunchLogExcerpt recentOutput(std::string_view label, WallTime since) override;

private:
    ProcessResult systemctl(std::vector<std::string> arguments);
    static LaunchOutcome outcomeOf(const ProcessResult& result, std::string_view tool);
    std::filesystem::path unitPath(std::string_view label) const;
    std::filesystem::path wantsLink(std::string_view label) const;

    BundleAgents agents_;
    std::shared_ptr<FileManager> files_;
    std::shared_ptr<ProcessRunner> runner_;
    std::filesystem::path unitFolder_;
    AutostartEntries autostart_;
};

} // namespace platform
