// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/ProgramUpgradeWatch.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

#include <array>
#include <string_view>

namespace tervalin::app {

namespace {

// The programs whose change matters to the running application.
constexpr std::array<std::string_view, 3> watchedPrograms{platform::ProgramFolder::application,
                                                          platform::ProgramFolder::inputAgent,
                                                          platform::ProgramFolder::windowAgent};

} // namespace

ProgramFilesLook lookAtProgramFiles(const std::filesystem::path& programFolder,
                                    const std::filesystem::path& runningApplication)
{
    ProgramFilesLook files;
    for (const std::string_view program : watchedPrograms) {
        if (const auto identity = platform::programFileIdentity(programFolder / program))
            files.installed.emplace(std::string(program), *identity);
    }
    files.running = platform::programFileIdentity(runningApplication);
    return files;
}

ProgramUpgradeWatch::ProgramUpgradeWatch(Services services) : s_(std::move(services))
{
    timer_ = s_.scheduler.scheduleRepeating(s_.scheduler.mainQueue(), lookInterval,
                                            lifetime_.guard([this] { look(); }));
    look();
}

ProgramUpgradeWatch::~ProgramUpgradeWatch() = default;

void ProgramUpgradeWatch::look()
{
    auto looked = lifetime_.guard([this](const ProgramFilesLook& files) { this->looked(files); });
    s_.fileQueue->async([folder = s_.programFolder, running = s_.runningApplication, main = s_.scheduler.mainQueue(),
                         looked = std::move(looked)] {
        main->async([looked, files = lookAtProgramFiles(folder, running)] { looked(files); });
    });
}

void ProgramUpgradeWatch::looked(const ProgramFilesLook& files)
{
    const bool first = !previous_.has_value();
    const bool settled = previous_ == files;
    previous_ = files;
    if (first) {
        for (const AgentEntry& agent : agentTable) {
            if (const auto found = files.installed.find(agent.programName); found != files.installed.end())
                agentFiles_.insert_or_assign(std::string(agent.programName), found->second);
        }
    }
    if (!settled)
        return;

    std::vector<AgentEntry> replaced;
    for (const AgentEntry& agent : agentTable) {
        const auto now = files.installed.find(agent.programName);
        if (now == files.installed.end())
            continue;
        const auto before = agentFiles_.find(agent.programName);
        if (before != agentFiles_.end() && before->second == now->second)
            continue;
        agentFiles_.insert_or_assign(std::string(agent.programName), now->second);
        replaced.push_back(agent);
    }
    if (!replaced.empty()) {
        std::string names;
        for (const AgentEntry& agent : replaced)
            names += (names.empty() ? "" : " and ") + std::string(agent.programName);
        vantrel::core::VantrelLogger::app().notice("An upgrade replaced " + names + ": restarting from the new files");
        s_.restartAgents(replaced);
    }

    const auto application = files.installed.find(platform::ProgramFolder::application);
    if (application == files.installed.end() || !files.running || application->second == *files.running
        || application->second == offeredFor_)
        return;
    offeredFor_ = application->second;
    vantrel::core::VantrelLogger::app().notice("An upgrade replaced Tervalin: offering to restart it");
    s_.offerRestart();
}

} // namespace tervalin::app
