#include "Tervalin/TaskManager/AppsTabModel.h"

#include "Tervalin/TaskManager/TaskManagerTexts.h"
#include "Tervalin/TaskManager/TaskTableOrder.h"

#include "VantrelCore/Config/NaturalOrder.h"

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

std::string AppsTabModel::footerText() const { return countText(filteredApps().size(), "apps"); }

void AppsTabModel::sortBy(AppColumn column)
{
    sortByColumn(sortColumn, ascending, column, column != AppColumn::name);
}

void AppsTabModel::forceQuitSelected()
{
    if (!selection_)
        return;
    control_.sendSignal(*selection_, SIGKILL);
    monitor_.sample();
}

} // namespace tervalin::app
