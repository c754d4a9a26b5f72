// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/TaskManager/ProcessListMonitor.h"

#include <cstdint>
#include <functional>
#include <memory>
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

    // The rows are put in order on `ordering`.
    DetailsTabModel(ProcessListMonitor& monitor, platform::ProcessControl& control, platform::Scheduler& scheduler,
                    std::shared_ptr<platform::Queue> ordering);

    std::string searchText;
    ProcessColumn sortColumn = ProcessColumn::cpu;
    bool ascending = false;

    // The rows of the list as it is now that match the search (name or user
    // without regard to case, or the pid's digits), in the chosen order,
    // handed to `show` on the main queue. Hundreds of rows take their time
    // to sort, so they are put in order on the ordering queue; rows asked for
    // again before they come are never shown, only the later ones.
    void orderRows(std::function<void(const std::vector<SystemProcessInfo>& rows)> show);
    // "12 processes".
    static std::string footerText(std::size_t shown);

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
    std::shared_ptr<platform::Queue> mainQueue_;
    std::shared_ptr<platform::Queue> ordering_;
    std::optional<platform::ProcessIdentity> selection_;
    std::uint64_t rowsAsked_ = 0;
    Lifetime lifetime_;
};

} // namespace tervalin::app
