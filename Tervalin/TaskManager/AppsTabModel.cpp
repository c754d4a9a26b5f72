#include "Tervalin/TaskManager/AppsTabModel.h"

#include "Tervalin/TaskManager/TaskManagerTexts.h"

#include "VantrelCore/Config/NaturalOrder.h"

#include <algorithm>
#include <csignal>

namespace tervalin::app {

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
    std::stable_sort(rows.begin(), rows.end(), [this](const RunningAppInfo& lhs, const RunningAppInfo& rhs) {
        int order = 0;
        switch (sortColumn) {
        case AppColumn::name:
            order = vantrel::core::naturalCompare(lhs.name, rhs.name);
            break;
        case AppColumn::cpu:
            order = lhs.cpuPercent < rhs.cpuPercent ? -1 : (rhs.cpuPercent < lhs.cpuPercent ? 1 : 0);
            break;
        case AppColumn::memory:
            order = lhs.memoryBytes < rhs.memoryBytes ? -1 : (rhs.memoryBytes < lhs.memoryBytes ? 1 : 0);
            break;
        }
        return ascending ? order < 0 : order > 0;
    });
    return rows;
}

std::string AppsTabModel::footerText() const { return countText(filteredApps().size(), "apps"); }

void AppsTabModel::sortBy(AppColumn column)
{
    if (column == sortColumn) {
        ascending = !ascending;
        return;
    }
    sortColumn = column;
    ascending = column == AppColumn::name;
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
    const platform::ControlOutcome outcome = control_.sendSignal(selection_->identity, SIGKILL);
    monitor_.sample();
    if (outcome == platform::ControlOutcome::refused)
        return endRefusedText(selection_->name);
    return std::nullopt;
}

} // namespace tervalin::app
