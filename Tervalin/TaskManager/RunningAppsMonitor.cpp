// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/RunningAppsMonitor.h"

#include "Tervalin/TaskManager/CpuTickLedger.h"
#include "Tervalin/TaskManager/TaskManagerTexts.h"

#include "VantrelCore/Config/NaturalOrder.h"

#include <algorithm>

namespace tervalin::app {

namespace {

// Its desktop entry's name, else its desktop-entry id, else "App <pid>".
std::string applicationName(const platform::RunningApplication& app)
{
    // An empty name counts as missing, as does an empty id below: with neither, pid 512 gives "App
    // 512".
    if (app.localizedName && !app.localizedName->empty())
        return *app.localizedName;
    if (app.bundleIdentifier && !app.bundleIdentifier->empty())
        return *app.bundleIdentifier;
    return "App " + std::to_string(app.processIdentifier);
}

// What the readings keep from one to the next, on the readings' queue.
class RunningAppsReader {
public:
    // cpu_ is built from table_ and not from the parameter, which is empty after the move; this
    // relies on table_ being declared first.
    RunningAppsReader(std::shared_ptr<platform::Workspace> workspace, std::shared_ptr<platform::ProcessTable> table)
        : workspace_(std::move(workspace)), table_(std::move(table)), cpu_(*table_)
    {
    }

    // Lists the regular applications, measures those with a process on this machine and puts the
    // busiest first. Only processes measured here enter the ledger, so an application seen for the
    // first time shows 0 % until a later reading.
    void read(std::vector<RunningAppInfo>& rows, platform::Duration now)
    {
        cpu_.beginPass(now);
        rows.clear();
        int remoteRows = 0;
        for (const auto& app : workspace_->runningApplications()) {
            const pid_t pid = app.processIdentifier;
            if (app.activationPolicy != platform::ApplicationActivationPolicy::regular)
                continue;
            // Comes before the pid checks, so a window from another machine is listed whatever its
            // pid. Its identity stays at the default, and neither the process table nor the ledger
            // is asked about it.
            if (app.remoteMachine) {
                RunningAppInfo row;
                row.name = applicationName(app);
                row.bundleID = app.bundleIdentifier;
                row.icon = app.icon;
                row.noLocalProcess = noLocalProcessText(row.name, *app.remoteMachine);
                // Negative keys cannot meet those of local rows, which are pids of at least 1: the
                // first two remote rows get -1 and -2. The count starts again with each reading,
                // so a key follows the place in the listing and not the window.
                row.rowKey = -++remoteRows;
                rows.push_back(std::move(row));
                continue;
            }
            if (pid < 1)
                continue;
            // One process may own several windows: it is one application.
            if (std::any_of(rows.begin(), rows.end(), [pid](const RunningAppInfo& row) { return row.rowKey == pid; }))
                continue;
            RunningAppInfo row;
            row.rowKey = pid;
            row.name = applicationName(app);
            row.bundleID = app.bundleIdentifier;
            row.icon = app.icon;
            // An application whose figures cannot be read is still listed,
            // with 0 % and no memory; its start time stays unknown, so
            // nothing can signal it by mistake.
            row.identity = {pid, 0};
            if (const auto record = table_->readProcess(pid)) {
                // The record's identity replaces the provisional one: its start ticks tell this
                // process from a later one with the same pid, for the ledger as for signals.
                row.identity = record->identity;
                row.cpuPercent = cpu_.share(record->identity, record->cpuTicks);
                row.memoryBytes = record->memoryBytes;
            }
            rows.push_back(std::move(row));
        }
        // Equal shares, as on the first reading when they are all 0, are ordered by name, and the
        // stable sort keeps the listing's order for equal names.
        std::stable_sort(rows.begin(), rows.end(), [](const RunningAppInfo& lhs, const RunningAppInfo& rhs) {
            if (lhs.cpuPercent != rhs.cpuPercent)
                return lhs.cpuPercent > rhs.cpuPercent;
            return vantrel::core::naturalCompare(lhs.name, rhs.name) < 0;
        });
        cpu_.endPass();
    }

private:
    std::shared_ptr<platform::Workspace> workspace_;
    std::shared_ptr<platform::ProcessTable> table_;
    CpuTickLedger cpu_;
};

} // namespace

RunningAppsMonitor::RunningAppsMonitor(std::shared_ptr<platform::Workspace> workspace,
                                       std::shared_ptr<platform::ProcessTable> table, platform::Scheduler& scheduler,
                                       std::shared_ptr<platform::Queue> readings)
    : sampling_(scheduler, std::move(readings),
                [reader = std::make_shared<RunningAppsReader>(std::move(workspace), std::move(table))](
                    std::vector<RunningAppInfo>& rows, platform::Duration now) {
                    reader->read(rows, now);
                    // The reader reports no failure, so each reading is delivered, and one that
                    // finds no applications publishes an empty list.
                    return true;
                },
                [this](std::vector<RunningAppInfo> rows) {
                    apps_.set(std::move(rows));
                    // The rows have been given to apps_, so there is no earlier list to hand back.
                    // The next reading starts from this empty one.
                    return std::vector<RunningAppInfo>();
                })
{
}

} // namespace tervalin::app
