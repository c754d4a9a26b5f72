// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/App/Shell/ShellHosts.h"

#include "Platform/Foundation/Defaults/Defaults.h"
#include "Platform/Foundation/Observation/Published.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/SystemSettings/SystemSettings.h"

#include <functional>
#include <memory>
#include <string_view>

namespace tervalin::app {

// Hiding the icons on the desktop, with a small floating toggle while the
// feature is on. The state lives in the application's defaults, so it holds
// across launches; the desktop's settings are changed on the controller's
// own serial queue. Main thread, apart from that queue.
class DesktopIconsController {
public:
    static constexpr std::string_view enabledKey = "tervalin.hideDesktopIcons";
    static constexpr std::string_view hiddenKey = "tervalin.desktopIconsHidden";

    // `reminimizeFinderWindows` runs on the main queue after the file
    // manager had to draw the desktop again; none: nothing to minimise.
    DesktopIconsController(platform::SystemSettings& settings, platform::Defaults& defaults,
                           platform::Scheduler& scheduler, DesktopIconsTogglePanel& panel,
                           std::function<void()> reminimizeFinderWindows = {});

    DesktopIconsToggleModel& toggleModel() { return toggleModel_; }
    platform::Queue& queue() { return *queue_; }

    // Once, at launch.
    void setUp();
    void setEnabled(bool enabled);
    // Flips between hidden and shown (the toggle's tap).
    void toggle();

private:
    bool boolDefault(std::string_view key) const;
    void store(std::string_view key, bool value);
    void apply();
    void applyHidden(bool hidden);
    void updateToggleButton();

    platform::SystemSettings& settings_;
    platform::Defaults& defaults_;
    std::shared_ptr<platform::Queue> mainQueue_;
    std::shared_ptr<platform::Queue> queue_;
    DesktopIconsTogglePanel& panel_;
    std::function<void()> reminimizeFinderWindows_;
    DesktopIconsToggleModel toggleModel_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
