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
//
// Before the feature first changes the desktop it keeps the user's own
// value among the desktop's originals, and switching the feature off gives
// exactly that back: icons the user had hidden stay hidden. The value is
// forgotten only once the desktop reads back as the user's; until then (a
// refused change, a desktop that cannot be read) it is kept and given back
// at the next launch.
class DesktopIconsController {
public:
    static constexpr std::string_view enabledKey = "tervalin.hideDesktopIcons";
    static constexpr std::string_view hiddenKey = "tervalin.desktopIconsHidden";
    // Among the desktop's originals: whether the user had the icons hidden.
    static constexpr std::string_view originalKey = "tervalin.desktopIconsOriginal";

    // `reminimizeFinderWindows` runs on the main queue after the file
    // manager had to draw the desktop again; none: nothing to minimise.
    DesktopIconsController(platform::SystemSettings& settings, platform::Defaults& defaults,
                           platform::Defaults& originals, platform::Scheduler& scheduler,
                           DesktopIconsTogglePanel& panel, std::function<void()> reminimizeFinderWindows = {});
    ~DesktopIconsController();
    DesktopIconsController(const DesktopIconsController&) = delete;
    DesktopIconsController& operator=(const DesktopIconsController&) = delete;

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
    // On the queue.
    void applyHidden(bool hidden);
    // Whether the user's own value is kept, keeping it first if it is not.
    bool keepOriginal();
    void giveBackOriginal();
    void drawDesktop();
    void updateToggleButton();

    platform::SystemSettings& settings_;
    platform::Defaults& defaults_;
    platform::Defaults& originals_;
    std::shared_ptr<platform::Queue> mainQueue_;
    std::shared_ptr<platform::Queue> queue_;
    DesktopIconsTogglePanel& panel_;
    std::function<void()> reminimizeFinderWindows_;
    DesktopIconsToggleModel toggleModel_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
