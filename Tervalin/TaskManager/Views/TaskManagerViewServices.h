// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/Workspace.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/ProcessTable/ProcessTable.h"
#include "Platform/ProcessTable/SystemCounters.h"

namespace tervalin::app {

// What the task manager's views sample and act on; it all outlives them.
struct TaskManagerViewServices {
    platform::Scheduler& scheduler;
    platform::Workspace& workspace;
    platform::ProcessTable& processes;
    platform::ProcessControl& control;
    platform::SystemCounters& counters;
};

} // namespace tervalin::app
