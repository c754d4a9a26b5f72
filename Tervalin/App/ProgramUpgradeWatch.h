// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/AgentStartFailure.h"
#include "Tervalin/App/AgentTable.h"
#include "Tervalin/App/Lifetime.h"

#include "Platform/Foundation/ProgramFolder/ProgramFileIdentity.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::app {

// The files of the application and the agents in the program folder at one
// moment, and the file this process runs.
struct ProgramFilesLook {
    // By program name; a program that is not there is missing.
    std::map<std::string, platform::ProgramFileIdentity, std::less<>> installed;
    std::optional<platform::ProgramFileIdentity> running;

    friend bool operator==(const ProgramFilesLook&, const ProgramFilesLook&) = default;
};

// Reads the program files of `programFolder` and the file at
// `runningApplication` (/proc/self/exe). Reads the disk.
ProgramFilesLook lookAtProgramFiles(const std::filesystem::path& programFolder,
                                    const std::filesystem::path& runningApplication);

// Notices when the installed programs change under the running application,
// as a package upgrade replaces them: the package manager writes each new
// file beside the old one and renames it over the old name, one program
// after another, while the running processes keep the old files.
//
// The folder is looked at every `lookInterval`, off the main thread. A change
// is acted on once two looks in a row find the same files, so that a package
// manager still at work has finished first. Then each agent whose program is
// another file than the one it ran when the watch started (or when it was
// last restarted for a change) is to be restarted from its new file, all
// such agents at once; and when the application's own program is another
// file than the one this process runs, the application offers to restart
// itself, once for each new file. A program that is missing is left as it
// is. The file-action helper is not watched: the file managers start it
// afresh for each use, from the file that is there then.
//
// An agent that does not come up from its new file (a large upgrade may
// still be unpacking what the program needs) is started again at the
// following looks, one start under way at a time, up to `maximumStarts`
// starts for each new file; each time it stays down, and why, is handed on
// to be shown.
//
// Made, used and released on the main queue.
class ProgramUpgradeWatch {
public:
    static constexpr platform::Duration lookInterval = platform::seconds(5);
    static constexpr int maximumStarts = 5;

    struct Services {
        platform::Scheduler& scheduler;
        // Where the folder is looked at: never the main queue.
        std::shared_ptr<platform::Queue> fileQueue;
        std::filesystem::path programFolder;
        // The file this process runs: /proc/self/exe, or a test's stand-in.
        std::filesystem::path runningApplication;
        // On the main queue: the agents to start again from their new
        // programs, in the agent table's order; `done` is called once, on
        // the main queue, with those that did not come up.
        std::function<void(const std::vector<AgentEntry>&, AgentStartsDone done)> restartAgents;
        // On the main queue: an agent did not come up from its new program;
        // it is started again as often as `startsLeft` says.
        std::function<void(const AgentStartFailure&, int startsLeft)> agentNotUp;
        // On the main queue: the application's program was replaced.
        std::function<void()> offerRestart;
    };

    // Looks at once, for the files the agents run now, and then every
    // `lookInterval`.
    explicit ProgramUpgradeWatch(Services services);
    ~ProgramUpgradeWatch();
    ProgramUpgradeWatch(const ProgramUpgradeWatch&) = delete;
    ProgramUpgradeWatch& operator=(const ProgramUpgradeWatch&) = delete;

private:
    // A new program file of an agent that has not come up from it yet.
    struct PendingStart {
        platform::ProgramFileIdentity file;
        int starts = 0;
    };

    void look();
    void looked(const ProgramFilesLook& files);
    void startPendingAgents();
    void started(const std::map<std::string, platform::ProgramFileIdentity, std::less<>>& files,
                 const std::vector<AgentStartFailure>& failures);

    Services s_;
    platform::Subscription timer_;
    std::optional<ProgramFilesLook> previous_;
    // The file each agent was started from (or is being started from), as
    // far as the watch knows.
    std::map<std::string, platform::ProgramFileIdentity, std::less<>> agentFiles_;
    // By program name.
    std::map<std::string, PendingStart, std::less<>> pending_;
    bool starting_ = false;
    // The application's file the last offer was made for.
    std::optional<platform::ProgramFileIdentity> offeredFor_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
