// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/DetailsTabModel.h"

#include "Tervalin/TaskManager/TaskManagerTexts.h"
#include "Tervalin/TaskManager/TaskTableOrder.h"

#include "VantrelCore/Config/NaturalOrder.h"

#include <csignal>

namespace tervalin::app {
namespace {

// Negative, zero or positive, in the column's ascending order.
int compareBy(ProcessColumn column, const SystemProcessInfo& lhs, const SystemProcessInfo& rhs)
{
    switch (column) {
    case ProcessColumn::name:
        return vantrel::core::naturalCompare(lhs.name, rhs.name);
    case ProcessColumn::pid:
        return compareValues(lhs.pid(), rhs.pid());
    case ProcessColumn::user:
        return vantrel::core::naturalCompare(lhs.user, rhs.user);
    case ProcessColumn::status:
        return lhs.status.compare(rhs.status);
    case ProcessColumn::cpu:
        return compareValues(lhs.cpuPercent, rhs.cpuPercent);
    case ProcessColumn::memory:
        return compareValues(lhs.memoryBytes, rhs.memoryBytes);
    }
    return 0;
}

} // namespace

DetailsTabModel::DetailsTabModel(ProcessListMonitor& monitor, platform::ProcessControl& control)
    : monitor_(monitor), control_(control)
{
}

std::vector<SystemProcessInfo> DetailsTabModel::filteredProcesses() const
{
    std::vector<SystemProcessInfo> rows;
    for (const auto& process : monitor_.processes().get()) {
        if (searchText.empty() || containsIgnoringCase(process.name, searchText)
            || std::to_string(process.pid()).find(searchText) != std::string::npos
            || containsIgnoringCase(process.user, searchText))
            rows.push_back(process);
    }
    sortRows(rows, ascending, [this](const auto& lhs, const auto& rhs) { return compareBy(sortColumn, lhs, rhs); });
    return rows;
}

std::string DetailsTabModel::footerText() const { return countText(filteredProcesses().size(), "processes"); }

void DetailsTabModel::sortBy(ProcessColumn column)
{
    sortByColumn(sortColumn, ascending, column, column == ProcessColumn::cpu || column == ProcessColumn::memory);
}

std::optional<SystemProcessInfo> DetailsTabModel::findInFullList(pid_t pid) const
{
    for (const auto& process : monitor_.processes().get()) {
        if (process.pid() == pid)
            return process;
    }
    return std::nullopt;
}

std::string DetailsTabModel::confirmationTitle() const
{
    if (selection_) {
        if (const auto process = findInFullList(selection_->pid))
            return "End “" + process->name + "” (PID " + std::to_string(process->pid()) + ")?";
    }
    return "End task?";
}

std::optional<std::string> DetailsTabModel::endSelectedProcess()
{
    if (!selection_)
        return std::nullopt;
    // Named before the sample that may drop it from the list.
    const auto process = findInFullList(selection_->pid);
    const platform::ControlOutcome outcome = control_.sendSignal(*selection_, SIGTERM);
    monitor_.sample();
    if (outcome == platform::ControlOutcome::refused)
        return endRefusedText(process ? process->name : "the process");
    return std::nullopt;
}

std::optional<std::string> DetailsTabModel::setPriority(const SystemProcessInfo& process, int value)
{
    const platform::ControlOutcome outcome = control_.setPriority(process.identity, value);
    if (outcome == platform::ControlOutcome::refused)
        return priorityRefusedText(process.name);
    // Changed, or ended meanwhile: the list shows which.
    monitor_.sample();
    return std::nullopt;
}

} // namespace tervalin::app
