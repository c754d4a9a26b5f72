// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/TaskManager/ProcessListMonitor.h"

#include <optional>
#include <string>
#include <vector>

namespace tervalin::app {

enum class ProcessColumn { name, pid, user, status, cpu, memory };

// The Details tab's rules: search, order, selection, ending a process and
// changing its priority. The view only draws it. Main queue only.
class DetailsTabModel {
public:
    static constexpr const char* endMessage =
        "Unsaved work in this process will be lost. System processes may relaunch automatically.";
    // The priority values of "High", "Normal" and "Low".
    static constexpr int highPriority = -10;
    static constexpr int normalPriority = 0;
    static constexpr int lowPriority = 10;

    DetailsTabModel(ProcessListMonitor& monitor, platform::ProcessControl& control);

    std::string searchText;
    ProcessColumn sortColumn = ProcessColumn::cpu;
    bool ascending = false;

    // Rows matching the search (name or user without regard to case, or the
    // pid's digits), in the chosen order.
    std::vector<SystemProcessInfo> filteredProcesses() const;
    std::string footerText() const;

    void select(std::optional<platform::ProcessIdentity> identity) { selection_ = identity; }
    const std::optional<platform::ProcessIdentity>& selection() const { return selection_; }
    // Clicking a header: a new column sorts as it starts, the same one again
    // reverses.
    void sortBy(ProcessColumn column);

    // The confirmation's title, naming the selected process from the full
    // list, so a search that hides it still names it.
    std::string confirmationTitle() const;
    // After the confirmation: the terminate signal to the selected process,
    // only while it is still the process that was selected; then a fresh
    // sample either way. The text to show when the system refuses.
    std::optional<std::string> endSelectedProcess();
    // The priority of the process, only while it is still the one listed;
    // then a fresh sample. The text to show when the system refuses.
    std::optional<std::string> setPriority(const SystemProcessInfo& process, int value);

private:
    std::optional<SystemProcessInfo> findInFullList(pid_t pid) const;

    ProcessListMonitor& monitor_;
    platform::ProcessControl& control_;
    std::optional<platform::ProcessIdentity> selection_;
};

} // namespace tervalin::app
