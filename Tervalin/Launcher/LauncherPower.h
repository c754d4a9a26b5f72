// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Launcher/LauncherPowerAction.h"
#include "Tervalin/App/Lifetime.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <memory>

namespace tervalin::app {

class VantrelSettingsModel;
struct LauncherServices;

// The launcher's power buttons: each action is carried out off the main
// queue, one after another; a failure lands in the model's lastError as
// "<label> failed with status -1." (the desktop gives no exit status), a
// success reports nothing. An action may wait minutes for the user to
// authorise it: going away (at quit) never waits for it, the action ends
// on its own queue, which then lets its thread go. Main queue only.
class LauncherPower {
public:
    LauncherPower(VantrelSettingsModel& model, LauncherServices& services);
    ~LauncherPower();
    LauncherPower(const LauncherPower&) = delete;
    LauncherPower& operator=(const LauncherPower&) = delete;

    // Returns at once.
    void performLauncherPowerAction(LauncherPowerAction action);

private:
    VantrelSettingsModel& model_;
    LauncherServices& services_;
    std::shared_ptr<platform::Queue> mainQueue_;
    std::shared_ptr<platform::Queue> powerQueue_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
