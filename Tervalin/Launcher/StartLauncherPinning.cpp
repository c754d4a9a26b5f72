// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/StartLauncherPinning.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Launcher/LauncherItems.h"

#include <algorithm>

namespace tervalin::app {

// Builds the pin menu entry from the current configuration, and reorders pins during a drag.
// Unpinning edits the configuration here, while pinning and moving go through the launcher's
// items.
StartLauncherPinAction startLauncherPinAction(VantrelSettingsModel& model, LauncherItems& items,
                                              const LauncherAppRecord& app)
{
    const std::vector<std::string>& pinned = model.config.get().launcher.pinned;
    if (std::find(pinned.begin(), pinned.end(), app.id) != pinned.end())
        return {"Unpin from Start", "pin.slash", [&model, id = app.id] {
                    // Copied when the entry is chosen, not when the menu is built, so changes made
                    // in between are kept.
                    vantrel::core::VantrelConfig config = model.config.get();
                    std::erase(config.launcher.pinned, id);
                    model.updateConfig(std::move(config));
                }};
    return {"Pin to Start", "pin", [&items, app] { items.pinLauncherApp(app); }};
}

std::string StartLauncherPinnedDrag::begin(const std::string& id)
{
    dragged_ = id;
    lastEntered_.reset();
    return id;
}

void StartLauncherPinnedDrag::enter(const std::string& targetID, const std::optional<std::string>& payload)
{
    // Every motion over a tile reports it: only entering a tile counts.
    if (lastEntered_ == targetID)
        return;
    // Recorded even when the checks below refuse the move. Passing over the dragged tile itself
    // therefore counts, and going from B to it and back to B moves the pin again.
    lastEntered_ = targetID;
    if (!dragged_ || !payload || *payload != *dragged_ || *dragged_ == targetID)
        return;
    items_.movePinnedLauncherApp(*dragged_, targetID);
}

void StartLauncherPinnedDrag::dropped()
{
    dragged_.reset();
    lastEntered_.reset();
}

} // namespace tervalin::app
