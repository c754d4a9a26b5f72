// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/FileManagerPins.h"

#include "Tervalin/App/VantrelSettingsModel.h"

#include "VantrelCore/Config/TaskbarConfig.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tervalin::app {

namespace {

// Renames the alias in one list; a list that holds the entry already loses
// the alias instead. True when the list changed.
bool renameAlias(std::vector<std::string>& list, const std::string& fileManagerID)
{
    const auto alias = std::find(list.begin(), list.end(), vantrel::core::TaskbarConfig::finderBundleID);
    if (alias == list.end())
        return false;
    // With the entry already present, renaming would list it twice; otherwise it takes over the
    // alias's position.
    if (std::find(list.begin(), list.end(), fileManagerID) != list.end())
        list.erase(alias);
    else
        *alias = fileManagerID;
    // Only the first alias was handled above. A list of alias, x, alias becomes entry, x.
    std::erase(list, std::string(vantrel::core::TaskbarConfig::finderBundleID));
    return true;
}

} // namespace

// Works on a copy and returns none when nothing differs, which lets the caller skip the write.
std::optional<vantrel::core::VantrelConfig> withFileManagerPins(const vantrel::core::VantrelConfig& config,
                                                                const std::string& fileManagerID)
{
    vantrel::core::VantrelConfig renamed = config;
    bool changed = false;
    // The call stands left of the || so that it runs for each list; the other way round, the first
    // change would skip the rest.
    for (std::vector<std::string>* list : {&renamed.taskbar.pinned, &renamed.taskbar.order, &renamed.launcher.pinned,
                                           &renamed.launcher.recent})
        changed = renameAlias(*list, fileManagerID) || changed;
    // Seeding comes after the renaming, so it sees pins that already carry the file manager's own
    // identifier.
    if (!renamed.taskbar.didSeedDefaultPins) {
        renamed.taskbar = vantrel::core::seedingDefaultTaskbarPins(renamed.taskbar, fileManagerID);
        changed = true;
    }
    if (!changed)
        return std::nullopt;
    return renamed;
}

FileManagerPins::FileManagerPins(VantrelSettingsModel& model, platform::ApplicationLookup& applications,
                                 std::shared_ptr<platform::Queue> mainQueue)
    : model_(model), applications_(applications)
{
    applicationsObserver_ = applications_.observeChanges(mainQueue, [this] { rename(); });
    // A rename written while the change is announced reaches the other
    // observers after it.
    configObserver_ = model_.config.subscribe([this](const vantrel::core::VantrelConfig&) { rename(); });
    // Handles what is already in place, without waiting for a change to be announced.
    rename();
}

void FileManagerPins::rename()
{
    const std::optional<std::string> fileManager =
        applications_.snapshot()->applicationFor(vantrel::core::TaskbarConfig::finderBundleID);
    // While no application answers to the alias, neither renaming nor seeding happens; the next
    // change of applications or configuration tries again.
    if (!fileManager)
        return;
    // The update can bring the configuration observer back here. Renamed lists hold no alias any
    // more, so that second pass leaves them alone.
    if (auto renamed = withFileManagerPins(model_.config.get(), *fileManager))
        model_.updateConfig(std::move(*renamed));
}

} // namespace tervalin::app
