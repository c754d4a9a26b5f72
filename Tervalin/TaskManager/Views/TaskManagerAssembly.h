// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/TaskManager/TaskManagerController.h"

#include <functional>
#include <memory>
#include <string_view>

namespace platform {
class Defaults;
class Scheduler;
} // namespace platform

namespace tervalin::app {

// The task manager of the application on this machine: the process table
// and the counters read from /proc and /sys, the X session's
// applications and hot keys, the window in Qt. Nothing when there is no X
// display to show applications and take the hot key on.
class TaskManagerAssembly {
public:
    static std::unique_ptr<TaskManagerAssembly> make(platform::Scheduler& scheduler, platform::Defaults& defaults,
                                                     std::function<void(std::string_view, bool)> setDockWindow);
    ~TaskManagerAssembly();

    TaskManagerController& controller() { return *controller_; }
    // Holds Control-Shift-Escape from now on; a press shows the window.
    void registerHotKey();

private:
    struct Backends;
    TaskManagerAssembly() = default;

    std::unique_ptr<Backends> backends_;
    std::unique_ptr<TaskManagerController> controller_;
};

} // namespace tervalin::app
