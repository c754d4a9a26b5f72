// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/TaskManager/RunningAppsMonitor.h"

#include <optional>
#include <string>
#include <vector>

namespace tervalin::app {

enum class AppColumn { name, cpu, memory };

// The Apps tab's rules: search by name, order, selection and force quit.
// Main queue only.
class AppsTabModel {
public:
    AppsTabModel(RunningAppsMonitor& monitor, platform::ProcessControl& control);

    std::string searchText;
    AppColumn sortColumn = AppColumn::cpu;
    bool ascending = false;

    std::vector<RunningAppInfo> filteredApps() const;
    std::string footerText() const;
    void sortBy(AppColumn column);

    // The row chosen; End Task acts on its identity.
    void select(std::optional<RunningAppInfo> app) { selection_ = std::move(app); }
    const std::optional<RunningAppInfo>& selection() const { return selection_; }
    // Why End Task cannot act on the selection (its windows come from
    // another machine); none when it can, or when nothing is selected.
    std::optional<std::string> endTaskUnavailable() const;

    // Kills the selected application at once, only while its process is
    // still the one selected; then a fresh sample. The selection stays.
    // What the user reads when the system refuses; none otherwise.
    std::optional<std::string> forceQuitSelected();

private:
    RunningAppsMonitor& monitor_;
    platform::ProcessControl& control_;
    std::optional<RunningAppInfo> selection_;
};

} // namespace tervalin::app
