// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/TrayFlyoutRows.h"

#include <algorithm>

namespace tervalin::app {

using Kind = TrayFlyoutAction::Kind;

// Turns a configuration and the host's offers into a plain value for a flyout to draw. make()
// walks the full button list from allActions() in its fixed order, adjusts or skips a copy of each
// entry, and appends what is left, so the order of the row comes from that list alone. The result
// keeps no link to the configuration: a changed setting needs a new make().
TrayFlyoutRows TrayFlyoutRows::make(const vantrel::core::VantrelConfig& config, TrayFlyoutOffers offers)
{
    const bool on = config.windowsMode;
    TrayFlyoutRows rows;
    rows.stateLine = on ? "Windows Mode on" : "Windows Mode off";
    rows.headerOutlineOpacity = on ? 0.55 : 0.18;
    rows.showsCalendar = config.tray.clockFlyout;
    rows.showsQuickToggles = !config.tray.quickToggles.empty();

    for (TrayFlyoutAction action : allActions()) {
        switch (action.kind) {
        case Kind::launcher:
            // The launcher belongs to Windows mode: dimmed and deaf while it
            // is off.
            action.enabled = on;
            action.opacity = on ? 1.0 : 0.4;
            break;
        case Kind::capture:
            if (!offers.capture || !config.screenshot.enabled)
                continue;
            break;
        case Kind::tasks:
            // Only a build with a task manager offers it.
            if (!offers.taskManager)
                continue;
            break;
        case Kind::settings:
        case Kind::tray:
        case Kind::quit:
            break;
        }
        // A `continue` inside the switch goes on with the loop's next button, so a left-out one
        // does not get here.
        rows.actions.push_back(action);
    }
    return rows;
}

std::vector<TrayFlyoutAction> TrayFlyoutRows::allActions()
{
    return {{Kind::settings, "Settings", "gearshape"},           {Kind::launcher, "Launcher", "square.grid.3x3"},
            {Kind::capture, "Capture", "camera.viewfinder"},    {Kind::tasks, "Tasks", "list.bullet.rectangle"},
            {Kind::tray, "Tray", "menubar.rectangle"},           {Kind::quit, "Quit", "power", true}};
}

const TrayFlyoutAction* TrayFlyoutRows::action(Kind kind) const
{
    const auto found =
        std::find_if(actions.begin(), actions.end(), [kind](const TrayFlyoutAction& entry) { return entry.kind == kind; });
    // The pointer leads into `actions`, so it holds only while this object lives and its vector is
    // unchanged.
    return found == actions.end() ? nullptr : &*found;
}

} // namespace tervalin::app
