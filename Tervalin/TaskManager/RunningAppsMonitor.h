// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/Workspace.h"
#include "Tervalin/TaskManager/QueuedSampling.h"

#include "Platform/Foundation/Observation/Published.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/ProcessTable/ProcessTable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::app {

struct RunningAppInfo {
    platform::ProcessIdentity identity;
    // Its desktop entry's name, else its desktop-entry id, else "App <pid>".
    std::string name;
    std::optional<std::string> bundleID;
    // The icon its desktop entry names.
    std::optional<std::string> icon;
    double cpuPercent = 0;
    std::uint64_t memoryBytes = 0;
    // Set for an application whose windows come from another machine: why
    // nothing here can end it. Its identity is then none and its figures 0.
    std::optional<std::string> noLocalProcess;
    // Its row in the table: the pid, or for an application without a process
    // here a negative number, which names no process.
    int rowKey = 0;

    pid_t pid() const { return identity.pid; }
    bool operator==(const RunningAppInfo&) const = default;
};

// The user's ordinary applications (those owning a managed window) with
// their share of the machine, sampled every 2.0 s while started, busiest
// first; those whose windows come from another machine are listed too,
// without figures. The window list and the processes are read on
// `readings` (a reading may wait; see QueuedSampling) and each list is
// published on the main queue. Main queue only.
class RunningAppsMonitor {
public:
    static constexpr double interval = 2.0;

    RunningAppsMonitor(std::shared_ptr<platform::Workspace> workspace, std::shared_ptr<platform::ProcessTable> table,
                       platform::Scheduler& scheduler, std::shared_ptr<platform::Queue> readings);

    platform::Published<std::vector<RunningAppInfo>>& apps() { return apps_; }

    // One pass, published a moment later. An application whose figures
    // cannot be read is listed with 0 % and no memory for this sample and
    // left out of the previous times, so its next sample reads 0 %, not its
    // whole lifetime as one interval.
    void sample() { sampling_.request(); }
    // Samples at once, then every 2.0 s; a second start keeps one timer.
    void start() { sampling_.start(interval); }
    void stop() { sampling_.stop(); }
    bool isRunning() const { return sampling_.isRunning(); }

private:
    platform::Published<std::vector<RunningAppInfo>> apps_;
    QueuedSampling<std::vector<RunningAppInfo>> sampling_;
};

} // namespace tervalin::app
