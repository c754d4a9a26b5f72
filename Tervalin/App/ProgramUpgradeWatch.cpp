// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/ProgramUpgradeWatch.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tervalin::app {

namespace {

// The programs whose change matters to the running application.
constexpr std::array<std::string_view, 3> watchedPrograms{platform::ProgramFolder::application,
                                                          platform::ProgramFolder::inputAgent,
                                                          platform::ProgramFolder::windowAgent};

} // namespace

// Runs on the file queue, so it works from its arguments alone and touches no member of the watch.
// The result is compared as a whole with the look before, so two looks are equal only when every
// installed program and the running file have the same identity.
ProgramFilesLook lookAtProgramFiles(const std::filesystem::path& programFolder,
                                    const std::filesystem::path& runningApplication)
{
    ProgramFilesLook files;
    for (const std::string_view program : watchedPrograms) {
        // A program without an identity gets no entry, so looked() takes it for missing and not
        // for replaced.
        if (const auto identity = platform::programFileIdentity(programFolder / program))
            files.installed.emplace(std::string(program), *identity);
    }
    files.running = platform::programFileIdentity(runningApplication);
    return files;
}

ProgramUpgradeWatch::ProgramUpgradeWatch(Services services) : s_(std::move(services))
{
    // The guard lets a timer call that comes after the watch is gone do nothing instead of
    // reaching a dead `this`.
    timer_ = s_.scheduler.scheduleRepeating(s_.scheduler.mainQueue(), lookInterval,
                                            lifetime_.guard([this] { look(); }));
    // This first look sets what later looks are measured against, without waiting five seconds for
    // the timer.
    look();
}

ProgramUpgradeWatch::~ProgramUpgradeWatch() = default;

void ProgramUpgradeWatch::look()
{
    // Wrapped here but called only on the main queue, where the watch is released, so it cannot go
    // away between the guard's check and the call.
    auto looked = lifetime_.guard([this](const ProgramFilesLook& files) { this->looked(files); });
    // The file queue gets copies of both paths and of the main queue, never `this`, since the
    // watch may be gone before the disk has been read.
    s_.fileQueue->async([folder = s_.programFolder, running = s_.runningApplication, main = s_.scheduler.mainQueue(),
                         looked = std::move(looked)] {
        main->async([looked, files = lookAtProgramFiles(folder, running)] { looked(files); });
    });
}

void ProgramUpgradeWatch::looked(const ProgramFilesLook& files)
{
    // Both answers are taken before previous_ is overwritten. An empty previous_ equals no look,
    // so the first look never counts as settled.
    const bool first = !previous_.has_value();
    const bool settled = previous_ == files;
    previous_ = files;
    // The first look is recorded as what the agents run, even though it is not settled. If an
    // agent's file is A at the first look and B at the second and third, nothing happens at the
    // second, and the third finds B settled and different from A. An agent missing here gets no
    // entry, so its program counts as new when it appears.
    if (first) {
        for (const AgentEntry& agent : agentTable) {
            if (const auto found = files.installed.find(agent.programName); found != files.installed.end())
                agentFiles_.insert_or_assign(std::string(agent.programName), found->second);
        }
    }
    if (!settled)
        return;

    std::string replaced;
    for (const AgentEntry& agent : agentTable) {
        const auto now = files.installed.find(agent.programName);
        // A program gone for two looks has no file to start from, so its waiting start is dropped.
        // Its entry in agentFiles_ stays, and the file that comes back is compared with that one.
        if (now == files.installed.end()) {
            if (const auto pending = pending_.find(agent.programName); pending != pending_.end())
                pending_.erase(pending);
            continue;
        }
        const auto before = agentFiles_.find(agent.programName);
        if (before != agentFiles_.end() && before->second == now->second)
            continue;
        // Recorded before the agent has come up: otherwise the next look would find the same file
        // new again and set its count of starts back to zero.
        agentFiles_.insert_or_assign(std::string(agent.programName), now->second);
        // This replaces a waiting start for an older file, so each new file begins again with all
        // its starts.
        pending_.insert_or_assign(std::string(agent.programName), PendingStart{now->second});
        replaced += (replaced.empty() ? "" : " and ") + std::string(agent.programName);
    }
    if (!replaced.empty())
        vantrel::core::VantrelLogger::app().notice("An upgrade replaced " + replaced + ": restarting from the new files");
    // Called at every settled look, not only after a change, because this is what starts again the
    // agents that did not come up earlier.
    startPendingAgents();

    const auto application = files.installed.find(platform::ProgramFolder::application);
    // The comparison is with the file this process runs, not with the look before, so an
    // application replaced before the first look is noticed too. offeredFor_ keeps the same file
    // from being offered again every five seconds.
    if (application == files.installed.end() || !files.running || application->second == *files.running
        || application->second == offeredFor_)
        return;
    offeredFor_ = application->second;
    vantrel::core::VantrelLogger::app().notice("An upgrade replaced Tervalin: offering to restart it");
    s_.offerRestart();
}

void ProgramUpgradeWatch::startPendingAgents()
{
    // Agents that become pending while a start is under way stay in pending_ and are taken up at a
    // settled look after it has finished.
    if (starting_ || pending_.empty())
        return;
    std::vector<AgentEntry> agents;
    std::map<std::string, platform::ProgramFileIdentity, std::less<>> files;
    for (const AgentEntry& agent : agentTable) {
        const auto found = pending_.find(agent.programName);
        if (found == pending_.end())
            continue;
        PendingStart& pending = found->second;
        // Counted before the start is made, so the first start logs nothing here and the second
        // reads "start 2 of 5".
        if (++pending.starts > 1)
            vantrel::core::VantrelLogger::app().notice("Starting " + std::string(agent.programName)
                                                       + " again from its new file (start "
                                                       + std::to_string(pending.starts) + " of "
                                                       + std::to_string(maximumStarts) + ")");
        agents.push_back(agent);
        files.emplace(std::string(agent.programName), pending.file);
    }
    // Set before the call: if `done` were called from inside it, setting this afterwards would
    // leave it true, and no agent would be started again.
    starting_ = true;
    // The files go along by copy, so started() can tell which file each start was for even if
    // pending_ has changed by then.
    s_.restartAgents(agents, lifetime_.guard([this, files](const std::vector<AgentStartFailure>& failures) {
        started(files, failures);
    }));
}

void ProgramUpgradeWatch::started(const std::map<std::string, platform::ProgramFileIdentity, std::less<>>& files,
                                  const std::vector<AgentStartFailure>& failures)
{
    starting_ = false;
    for (const auto& [program, file] : files) {
        const auto pending = pending_.find(program);
        // A newer file came meanwhile: that one is started at the next look.
        if (pending == pending_.end() || pending->second.file != file)
            continue;
        // The failures name only the agents that stayed down, so an agent not among them came up
        // and is no longer pending.
        const auto failure = std::find_if(failures.begin(), failures.end(), [&program = program](const AgentStartFailure& each) {
            return each.agent.programName == program;
        });
        if (failure == failures.end()) {
            pending_.erase(pending);
            continue;
        }
        // With five starts allowed, a failure of the first leaves four and the entry stays for a
        // later look. A failure of the fifth leaves none, the entry is erased, and the agent is
        // not started again until its file changes.
        const int startsLeft = maximumStarts - pending->second.starts;
        if (startsLeft > 0) {
            vantrel::core::VantrelLogger::app().error(program + " did not come up from its new file ("
                                                      + failure->reason + "); it is started again");
        } else {
            vantrel::core::VantrelLogger::app().error(program + " did not come up from its new file after "
                                                      + std::to_string(maximumStarts)
                                                      + " starts: " + failure->reason);
            pending_.erase(pending);
        }
        if (s_.agentNotUp)
            s_.agentNotUp(*failure, startsLeft);
    }
}

} // namespace tervalin::app
