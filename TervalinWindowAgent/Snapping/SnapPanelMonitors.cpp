// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Snapping/SnapPanelMonitors.h"

#include "VantrelCore/Input/KeyCode.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <string>
#include <utility>

namespace tervalin::window_agent {

SnapPanelMonitors::SnapPanelMonitors(const WindowAgentBackends& backends)
    : events_(backends.eventMonitors), pointer_(backends.pointer), mainQueue_(backends.scheduler.mainQueue())
{
}

SnapPanelMonitors::~SnapPanelMonitors() { remove(); }

void SnapPanelMonitors::install(const vantrel::core::Rect& panelGeometry, std::function<void()> dismiss)
{
    remove();
    panelGeometry_ = panelGeometry;
    dismiss_ = std::move(dismiss);
    // A monitor the desktop does not allow is left out; the panel still
    // goes after its time.
    const auto self = self_.get();
    mouseMonitor_ = events_.addMouseDownMonitor(whileAlive(self, [](SnapPanelMonitors& monitors) {
        monitors.mouseDown();
    }));
    keyMonitor_ = events_.addKeyDownMonitor(whileAlive(self, [](SnapPanelMonitors& monitors, std::uint16_t keyCode) {
        if (keyCode == vantrel::core::KeyCode::escape)
            monitors.dismissNow("Escape");
    }));
    dismissal_ = mainQueue_->asyncAfter(dismissDelay, whileAlive(self, [](SnapPanelMonitors& monitors) {
                                            monitors.dismissNow("its time");
                                        }));
}

void SnapPanelMonitors::remove()
{
    mouseMonitor_.cancel();
    keyMonitor_.cancel();
    dismissal_.cancel();
    dismissal_ = {};
    dismiss_ = nullptr;
}

// A press the desktop cannot place is off the panel, which lies where the
// pointer can be told.
void SnapPanelMonitors::mouseDown()
{
    const auto location = pointer_.location();
    if (location && panelGeometry_.contains({location->x, location->y}))
        return;
    dismissNow("a press off it");
}

// The log tells what closed the panel: a press or a key of the user's, or
// its own time.
void SnapPanelMonitors::dismissNow(std::string_view cause)
{
    auto dismiss = std::move(dismiss_);
    remove();
    if (!dismiss)
        return;
    vantrel::core::VantrelLogger::windowAgent().info("Snap panel closed by " + std::string(cause));
    dismiss();
}

} // namespace tervalin::window_agent
