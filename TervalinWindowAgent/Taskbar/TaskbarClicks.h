// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "VantrelCore/Geometry/TaskbarClickRequest.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tervalin::window_agent {

class WindowAgentController;

// A click on a taskbar button: a background application comes forward, the
// one in front minimises (as the click behaviour says), a minimised window
// is restored, an application that does not run is launched, and a button
// that stands for several windows steps through them in window order.
//
// A click within 2 s of a taskbar minimise of the same item always
// restores, even while the window list the application sent still shows the
// window in front. Runs inside the "TaskbarClick" action.
class TaskbarClicks {
public:
    static constexpr std::chrono::seconds recentMinimizeMemory{2};

    explicit TaskbarClicks(WindowAgentController& controller) : controller_(controller) {}

    // True when the click was carried out.
    bool performTaskbarClick(const vantrel::core::TaskbarClickRequest& request);

    // The windows the clicked item stands for: the application's, else the
    // clicked window's process's.
    std::vector<vantrel::core::VantrelWindowRecord> taskbarItemWindows(
        const std::optional<std::string>& bundleID, const std::optional<vantrel::core::VantrelWindowRecord>& window);
    bool activateTaskbarGroup(std::vector<vantrel::core::VantrelWindowRecord> windows);
    std::optional<vantrel::core::VantrelWindowRecord> representativeWindow(const std::optional<std::string>& bundleID);
    static std::optional<std::string> taskbarItemKey(const std::optional<vantrel::core::VantrelWindowRecord>& window,
                                                     const std::optional<std::string>& bundleID);
    bool wasRecentlyMinimizedByTaskbar(const std::string& key);

private:
    bool carryOut(vantrel::core::TaskbarClickAction action, const vantrel::core::TaskbarClickRequest& request,
                  const std::optional<vantrel::core::VantrelWindowRecord>& resolved);
    // Restores and raises the window; the raise does not decide the result.
    bool restore(vantrel::core::VantrelWindowRecord window);

    WindowAgentController& controller_;
    // Item key -> when a taskbar click last minimised it (scheduler uptime).
    // Accessibility queue only.
    std::map<std::string, platform::Duration> recentlyMinimized_;
};

} // namespace tervalin::window_agent
