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
    // Each enumerator returns above; a value outside them ranks all rows equal.
    return 0;
}

// Works on its arguments alone, so orderRows can run it away from the main queue without touching
// the model. The digits of a pid may match anywhere: a search for 12 keeps 12, 312 and 4125.
std::vector<SystemProcessInfo> matchingInOrder(const std::vector<SystemProcessInfo>& processes,
                                               const std::string& searchText, ProcessColumn column, bool ascending)
{
    std::vector<SystemProcessInfo> rows;
    for (const auto& process : processes) {
        if (searchText.empty() || containsIgnoringCase(process.name, searchText)
            || std::to_string(process.pid()).find(searchText) != std::string::npos
            || containsIgnoringCase(process.user, searchText))
            rows.push_back(process);
    }
    sortRows(rows, ascending, [column](const auto& lhs, const auto& rhs) { return compareBy(column, lhs, rhs); });
    return rows;
}

} // namespace

DetailsTabModel::DetailsTabModel(ProcessListMonitor& monitor, platform::ProcessControl& control,
                                 platform::Scheduler& scheduler, std::shared_ptr<platform::Queue> ordering)
    : monitor_(monitor), control_(control), mainQueue_(scheduler.mainQueue()), ordering_(std::move(ordering))
{
}

// Takes the search text, the order and a share of the published list before leaving the main
// queue, so later changes to the model do not reach a sort under way.
void DetailsTabModel::orderRows(std::function<void(const std::vector<SystemProcessInfo>& rows)> show)
{
    // Each request takes the next number. With 4 and 5 both under way, the rows of 4 arrive to
    // find rowsAsked_ at 5 and are dropped.
    const std::uint64_t asked = ++rowsAsked_;
    auto shown = lifetime_.guard([this, asked, show = std::move(show)](const std::vector<SystemProcessInfo>& rows) {
        if (asked == rowsAsked_)
            show(rows);
    });
    ordering_->async([processes = monitor_.processes().shared(), searchText = searchText, column = sortColumn,
                      ascending = ascending, main = mainQueue_, shown = std::move(shown)]() mutable {
        auto rows = matchingInOrder(*processes, searchText, column, ascending);
        // Let go here, so that the monitor gets the list back whole to fill
        // again rather than copying it.
        processes.reset();
        // The comparison with rowsAsked_ and the call of show belong to the main queue, so the
        // finished rows go back there first.
        main->async([shown = std::move(shown), rows = std::move(rows)] { shown(rows); });
    });
}

std::string DetailsTabModel::footerText(std::size_t shown) { return countText(shown, "processes"); }

void DetailsTabModel::sortBy(ProcessColumn column)
{
    sortByColumn(sortColumn, ascending, column, column == ProcessColumn::cpu || column == ProcessColumn::memory);
}

// Looks up by pid alone, which is enough for the name in a text; the signal in endSelectedProcess
// goes by the full identity. Returns a copy, which stays valid when a sample replaces the list.
std::optional<SystemProcessInfo> DetailsTabModel::findInFullList(pid_t pid) const
{
    for (const auto& process : monitor_.processes().get()) {
        if (process.pid() == pid)
            return process;
    }
    return std::nullopt;
}

// A selected process called vim with pid 420 gives End “vim” (PID 420)?. With no selection, or one
// that has left the list, the title stays general.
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
    // SIGTERM can be caught, so the process may first clean up and still be listed in the sample
    // that follows.
    const platform::ControlOutcome outcome = control_.sendSignal(*selection_, SIGTERM);
    monitor_.sample();
    // The refusal is the one outcome with a text. A process that had left the list before the
    // signal is called "the process".
    if (outcome == platform::ControlOutcome::refused)
        return endRefusedText(process ? process->name : "the process");
    return std::nullopt;
}

std::optional<std::string> DetailsTabModel::setPriority(const SystemProcessInfo& process, int value)
{
    // Acts on the row passed in and not on selection_, so the two may differ.
    const platform::ControlOutcome outcome = control_.setPriority(process.identity, value);
    // A refusal returns before the sample, unlike in endSelectedProcess, which samples whatever
    // the outcome.
    if (outcome == platform::ControlOutcome::refused)
        return priorityRefusedText(process.name);
    // Changed, or ended meanwhile: the list shows which.
    monitor_.sample();
    return std::nullopt;
}

} // namespace tervalin::app
