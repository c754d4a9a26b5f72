// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Files/FileManager.h"
#include "Platform/Foundation/Process/ProcessRunner.h"
#include "Platform/Launch/LaunchControl.h"
#include "Platform/Launch/linux/AutostartEntries.h"
#include "Platform/Launch/linux/AgentDescriptions.h"
#include "Platform/Launch/linux/JobRecord.h"
#include "Platform/Launch/linux/ProgramProcesses.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// The launcher of a session without a service manager. Registering writes
// the agent's XDG autostart entry, so the desktop session starts it at
// login; a job counts as loaded while that entry names the agent's program.
// A kickstart starts the program detached (a session of its own, its output
// appended to "<label>.log" in the logs folder of the application's state
// folder, where it outlives the session) and tracks it by a pidfd and a job
// record in the runtime directory; an agent the session started at
// login, or an earlier launcher, is found by its executable (also one whose
// program file an update has replaced since) on this X display and taken
// over. A process is signalled only through a pidfd opened before it is
// checked to be the one recorded or found.
// Nothing restarts an agent by itself: the application's health watch does.
class DetachedLaunchControl final : public LaunchControl {
public:
    // A running job gets this long to end on SIGTERM before SIGKILL.
    static constexpr Duration endGrace = std::chrono::seconds(2);
    // The output file is started afresh (the old one kept as ".1") once it
    // is larger than this when the agent starts.
    static constexpr std::uintmax_t logLimit = 1024 * 1024;

    // Throws FileError when the job-record folder cannot be made private.
    DetachedLaunchControl(std::vector<LaunchAgentDescription> agents, const std::filesystem::path& runtimeDirectory,
                          std::shared_ptr<FileManager> files, std::shared_ptr<ProcessRunner> runner);

    LaunchServiceStatus agentStatus(std::string_view descriptionName) override;
    void registerAgent(std::string_view descriptionName) override;
    void unregisterAgent(std::string_view descriptionName) override;
    LaunchServiceStatus loginItemStatus(std::string_view identifier) override;
    void registerLoginItem(std::string_view identifier, std::string_view name,
                           const std::filesystem::path& program,
                           const std::vector<std::string>& arguments) override;
    void unregisterLoginItem(std::string_view identifier) override;
    bool isJobLoaded(std::string_view label) override;
    LaunchOutcome kickstart(std::string_view label, bool restart) override;
    LaunchOutcome bootout(std::string_view label) override;
    LaunchOutcome terminateProgram(std::string_view programName) override;
    LaunchLogExcerpt recentOutput(std::string_view label, WallTime since) override;

private:
    // The job's running processes: the recorded one when it still runs,
    // otherwise whatever runs the agent's program. Collects ended children.
    std::vector<ProcessWatch> runningProcesses(const LaunchAgentDescription& agent);
    bool endJob(const LaunchAgentDescription& agent);
    LaunchOutcome start(const LaunchAgentDescription& agent);
    // logs/<label>.log in the application's state folder.
    std::filesystem::path logPath(std::string_view label) const;
    void rotateLog(const std::filesystem::path& log);

    AgentDescriptions agents_;
    std::shared_ptr<FileManager> files_;
    std::shared_ptr<ProcessRunner> runner_;
    AutostartEntries autostart_;
    JobRecords records_;
    std::filesystem::path logFolder_;
    std::mutex mutex_;
    // The processes this launcher started, until their end is collected.
    std::map<std::string, ProcessWatch, std::less<>> children_;
};

} // namespace platform
