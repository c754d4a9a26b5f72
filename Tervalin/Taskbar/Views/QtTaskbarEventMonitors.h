// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/TaskbarStripHosts.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/UI/X11RootWatcher.h"

#include <memory>

class QWindow;

namespace tervalin::app {

// The window an event of the application went to, as the taskbar names it.
PanelWindow panelWindow(const QWindow* window);

// The pointer monitors of the toolkit: events in the application's own
// windows as the application hands them out (an event filter that passes
// every event on), and presses in other programs' windows from the X
// session's raw events (none without them). Main thread only.
class QtTaskbarEventMonitors final : public TaskbarEventMonitors {
public:
    // `watcher` may be null: no global monitor is installed.
    QtTaskbarEventMonitors(std::shared_ptr<platform::Queue> mainQueue, platform::X11RootWatcher* watcher);

    platform::Subscription addLocalMonitor(std::uint32_t kinds,
                                           std::function<void(const MonitoredEvent&)> handler) override;
    platform::Subscription addGlobalMonitor(std::function<void()> handler) override;

private:
    std::shared_ptr<platform::Queue> mainQueue_;
    platform::X11RootWatcher* watcher_;
};

} // namespace tervalin::app
