// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tervalin::app {

// The task manager's one controller, as the coordinator, the global hot key
// and the taskbar ask for its window. Main queue only.
class TaskManagerControlling {
public:
    virtual ~TaskManagerControlling() = default;

    // Brings up the task-manager window, making it when there is none, and
    // activates the application. Never fails.
    virtual void show() = 0;
};

} // namespace tervalin::app
