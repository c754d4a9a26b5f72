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

    void select(std::optional<platform::ProcessIdentity> identity) { selection_ = identity; }
    const std::optional<platform::ProcessIdentity>& selection() const { return selection_; }

    // Kills the selected application at once, only while its process is
    // still the one selected; then a fresh sample. The selection stays.
    void forceQuitSelected();

private:
    RunningAppsMonitor& monitor_;
    platform::ProcessControl& control_;
    std::optional<platform::ProcessIdentity> selection_;
};

} // namespace tervalin::app
