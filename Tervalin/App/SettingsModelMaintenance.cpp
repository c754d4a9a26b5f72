// SPDX-License-Identifier: GPL-3.0-or-later
// The model's diagnostics export and local data reset.
#include "Tervalin/App/AgentRegistrationPass.h"
#include "Tervalin/App/RecentLogs.h"
#include "Tervalin/App/VantrelDiagnosticsExport.h"
#include "Tervalin/App/VantrelSettingsModel.h"

#include "VantrelCore/Runtime/BuildVersion.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelCore/Store/AppGroupConfig.h"

namespace tervalin::app {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view resetDoneText =
    "Local Tervalin data was reset. To finish uninstalling, remove the tervalin package with your package manager.";
constexpr std::string_view resetIncompleteText = "Local data reset was incomplete: ";
// A listing of what could not be removed stays readable.
constexpr std::size_t remainingNamesShown = 10;

// What is left of a folder whose removal failed, relative to it.
std::string remainingItems(const platform::FileManager& files, const fs::path& folder)
{
    std::vector<std::string> names;
    // The tree is walked with an explicit stack instead of recursion. The last folder found is
    // opened first, so the names are neither sorted nor grouped by level.
    std::vector<fs::path> pending{folder};
    std::size_t total = 0;
    while (!pending.empty()) {
        const fs::path current = pending.back();
        pending.pop_back();
        std::vector<fs::path> entries;
        try {
            entries = files.contentsOfDirectory(current);
        } catch (const std::exception&) {
            // A folder that cannot be read is skipped and the walk goes on. Its contents are
            // missing from the count, but a subfolder was itself counted when its parent was
            // listed.
            continue;
        }
        for (const fs::path& entry : entries) {
            // Everything found is counted, even past the ten names kept, because the closing "and
            // N more" needs the full total. A subfolder counts as one entry besides its contents.
            ++total;
            if (names.size() < remainingNamesShown)
                names.push_back(entry.lexically_relative(folder).string());
            if (files.isDirectory(entry))
                pending.push_back(entry);
        }
    }
    // Nothing could be listed: the item is a plain file, an empty folder or an unreadable one. Its
    // own name is given instead.
    if (names.empty())
        return " Not removed: " + folder.filename().string() + ".";
    std::string text = " Not removed: ";
    for (std::size_t index = 0; index < names.size(); ++index)
        text += (index == 0 ? "" : ", ") + names[index];
    // With 13 entries found, ten are named and the text ends in "and 3 more."; with ten or fewer
    // this part is left out.
    if (total > names.size())
        text += " and " + std::to_string(total - names.size()) + " more";
    return text + ".";
}

} // namespace

// The model's state is read here, before the work is queued; the logs are collected and the file
// written on the utility queue, and the outcome is published on the main queue.
void VantrelSettingsModel::exportDiagnostics(fs::path destination)
{
    const platform::WallTime now = backends_.scheduler.now();
    // The last field, the recent logs, starts empty and is filled in on the utility queue.
    VantrelDiagnosticsExport record{now,
                                    vantrel::core::BuildVersion::current().shortVersion,
                                    vantrel::core::BuildVersion::current().build,
                                    backends_.operatingSystemVersion,
                                    backends_.processorArchitecture,
                                    config.get(),
                                    permissions_->snapshot(),
                                    {}};
    auto finished = lifetime_.guard([this](fs::path written, std::optional<std::string> failure) {
        if (failure) {
            // On failure the URL of an earlier successful export stays as it was.
            lastError.set(std::move(failure));
            return;
        }
        diagnosticsExportURL.set(std::move(written));
        lastError.set(std::nullopt);
    });
    // The launch service is captured by reference and must outlive the queued job. The lambda is
    // mutable because it fills in its own copy of the record.
    utilityQueue_->async([&launch = backends_.launch, files = backends_.fileManager, main = mainQueue_, finished,
                          record = std::move(record), destination = std::move(destination)]() mutable {
        record.recentLogs = tervalin::app::collectRecentLogs(launch, record.generatedAt);
        std::optional<std::string> failure;
        try {
            // Mode 0600 lets the owner alone read and write the file, which carries the
            // configuration and recent logs.
            files->writeFileAtomically(destination, encodeDiagnosticsFile(record), 0600);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        main->async([finished, destination, failure]() mutable { finished(std::move(destination), failure); });
    });
}

// The order matters: saving and supervision stop first, then the state in memory is cleared, and
// last the agents are stopped and the files removed in the background.
void VantrelSettingsModel::resetLocalData()
{
    if (hooks_.disableDesktopIconHiding)
        hooks_.disableDesktopIconHiding();

    // Nothing may write the data back once it is gone: the pending save is
    // dropped and the agents are no longer revived or asked for anything
    // that would be saved.
    saveDebounce_.cancel();
    saveDebounce_ = {};
    pendingSaveConfig_.reset();
    stopSupervisingAgents();

    // Each key has its own try, so one that cannot be removed does not keep the others. Such a
    // failure is logged but does not appear in the message shown at the end.
    for (const std::string_view key : {agentFingerprintKey, legalAcceptedVersionKey, legalAcceptedAtKey}) {
        try {
            backends_.defaults.remove(key);
        } catch (const std::exception& error) {
            vantrel::core::VantrelLogger::app().error("Could not remove " + std::string(key) + ": " + error.what());
        }
    }
    // The state in memory returns to its defaults before any file is removed, so it stays reset
    // even if the removal fails later.
    config.set(vantrel::core::VantrelConfig::defaults());
    taskbarItemOrder.set({});
    currentWindows.set({});
    diagnosticsExportURL.set(std::nullopt);
    taskbarAppMenuActions.set({});
    agentHealth.set({});
    acceptedHealth_.clear();
    upgradeStartProblems_.clear();
    agentHealthErrors.set({});
    launchAgentApprovalRequired.set(false);

    auto finished = lifetime_.guard([this](std::optional<std::string> failure) { finishLocalDataReset(std::move(failure)); });
    // The agents are stopped before their files go, so that none of them
    // writes them back in between.
    utilityQueue_->async([&launch = backends_.launch, files = backends_.fileManager, main = mainQueue_, finished] {
        stopAndUnregisterAgentJobs(launch);

        std::optional<std::string> failure;
        try {
            // The outer try covers obtaining the list of items, the inner one each removal, where
            // the failing item is known and its remains can be listed.
            for (const fs::path& item : vantrel::core::AppGroupConfig::sharedItems(*files)) {
                try {
                    files->removeItem(item);
                } catch (const std::exception& error) {
                    failure = std::string(resetIncompleteText) + error.what() + "." + remainingItems(*files, item);
                    // The first failure ends the loop: items after it are not attempted, and the
                    // message describes the failed one alone.
                    break;
                }
            }
        } catch (const std::exception& error) {
            // There is no item to look into here, so the message carries the error without a
            // listing.
            failure = std::string(resetIncompleteText) + error.what() + ".";
        }
        main->async([finished, failure] { finished(failure); });
    });
}

void VantrelSettingsModel::finishLocalDataReset(std::optional<std::string> failure)
{
    // Success is reported through lastError too, so a value there after a reset does not by itself
    // mean failure.
    lastError.set(failure ? std::move(failure) : std::optional<std::string>(std::string(resetDoneText)));
}

} // namespace tervalin::app
