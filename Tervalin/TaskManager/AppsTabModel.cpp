// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/AppsTabModel.h"

#include "Tervalin/TaskManager/TaskManagerTexts.h"
#include "Tervalin/TaskManager/TaskTableOrder.h"

#include "VantrelCore/Config/NaturalOrder.h"

#include <csignal>

namespace tervalin::app {

// Supplies the rows and the footer of the running apps table and force quits the selected app.
// Nothing is cached: filteredApps copies, filters and sorts the monitor's current list on each
// call, so a new search text or sort order counts from the next call on.
AppsTabModel::AppsTabModel(RunningAppsMonitor& monitor, platform::ProcessControl& control)
    : monitor_(monitor), control_(control)
{
}

std::vector<RunningAppInfo> AppsTabModel::filteredApps() const
{
    std::vector<RunningAppInfo> rows;
    for (const auto& app : monitor_.apps().get()) {
        if (searchText.empty() || containsIgnoringCase(app.name, searchText))
            rows.push_back(app);
    }
    sortRows(rows, ascending, [this](const RunningAppInfo& lhs, const RunningAppInfo& rhs) {
        switch (sortColumn) {
        case AppColumn::name:
            return vantrel::core::naturalCompare(lhs.name, rhs.name);
        case AppColumn::cpu:
            return compareValues(lhs.cpuPercent, rhs.cpuPercent);
        case AppColumn::memory:
            return compareValues(lhs.memoryBytes, rhs.memoryBytes);
        }
        return 0;
    });
    return rows;
}

// Counts the rows left after the search, so a search matching 3 of 20 apps gives 3.
std::string AppsTabModel::footerText() const { return countText(filteredApps().size(), "apps"); }

void AppsTabModel::sortBy(AppColumn column)
{
    sortByColumn(sortColumn, ascending, column, column != AppColumn::name);
}

std::optional<std::string> AppsTabModel::endTaskUnavailable() const
{
    return selection_ ? selection_->noLocalProcess : std::nullopt;
}

std::optional<std::string> AppsTabModel::forceQuitSelected()
{
    // A window of another machine has no process here: whatever pid it
    // claims belongs to someone else.
    if (!selection_ || selection_->noLocalProcess)
        return std::nullopt;
    // The signal cannot be caught, so the app gets no chance to save. The outcome is kept while
    // the monitor samples again, which happens even after a refusal. No other outcome is reported.
    const platform::ControlOutcome outcome = control_.sendSignal(selection_->identity, SIGKILL);
    monitor_.sample();
    if (outcome == platform::ControlOutcome::refused)
        return endRefusedText(selection_->name);
    return std::nullopt;
}

} // namespace tervalin::app
