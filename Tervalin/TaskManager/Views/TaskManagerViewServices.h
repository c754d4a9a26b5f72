// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/Workspace.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/ProcessTable/ProcessTable.h"
#include "Platform/ProcessTable/SystemCounters.h"

#include <memory>

namespace tervalin::app {

// What the task manager's views sample and act on; it all outlives them.
// The samplers' readings own what they read, so that one that waits on
// another process outlives nothing it uses.
struct TaskManagerViewServices {
    platform::Scheduler& scheduler;
    std::shared_ptr<platform::Workspace> workspace;
    std::shared_ptr<platform::ProcessTable> processes;
    platform::ProcessControl& control;
    platform::SystemCounters& counters;
    // Where the window list and the process table are read: one queue, as
    // the table is read from one thread.
    std::shared_ptr<platform::Queue> readings;
    // Where the Details rows are put in order.
    std::shared_ptr<platform::Queue> ordering;
};

} // namespace tervalin::app
