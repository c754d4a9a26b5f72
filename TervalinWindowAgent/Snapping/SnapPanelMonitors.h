// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/WhileAlive.h"
#include "TervalinWindowAgent/WindowAgentBackends.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Foundation/Subscription.h"
#include "VantrelCore/Geometry/Rect.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

namespace tervalin::window_agent {

// How a snap panel (Snap Layouts, Snap Assist) goes away by itself while it
// is up: on a mouse button pressed anywhere but on the panel, on Escape
// typed into any program, and 8 s after it appeared, whatever the pointer
// does inside it meanwhile. The log says which of them closed it.
//
// Main thread only; the dismissal runs on the main queue, at most once per
// installation, and never once the monitors are removed or gone.
class SnapPanelMonitors {
public:
    static constexpr platform::Duration dismissDelay = std::chrono::seconds(8);

    // The backends must outlive the monitors.
    explicit SnapPanelMonitors(const WindowAgentBackends& backends);
    ~SnapPanelMonitors();
    SnapPanelMonitors(const SnapPanelMonitors&) = delete;
    SnapPanelMonitors& operator=(const SnapPanelMonitors&) = delete;

    // Replaces any earlier installation. `panelGeometry` is where the panel
    // is, in the desktop's coordinates (those of the pointer).
    void install(const vantrel::core::Rect& panelGeometry, std::function<void()> dismiss);
    void remove();
    bool isInstalled() const { return dismissal_.isValid(); }

private:
    void mouseDown();
    void dismissNow(std::string_view cause);

    platform::GlobalEventMonitors& events_;
    const platform::PointerControl& pointer_;
    const std::shared_ptr<platform::Queue> mainQueue_;
    vantrel::core::Rect panelGeometry_;
    std::function<void()> dismiss_;
    platform::Subscription mouseMonitor_;
    platform::Subscription keyMonitor_;
    platform::WorkItem dismissal_;
    // Last, so that it lapses first.
    WeakSelf<SnapPanelMonitors> self_{*this};
};

} // namespace tervalin::window_agent
