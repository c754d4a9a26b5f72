// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Launcher/LauncherRecords.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tervalin::app {

class LauncherItems;
class VantrelSettingsModel;

// The one entry of an application's context menu in the launcher: unpin
// when its id is pinned (every occurrence goes), else pin it at the end.
struct StartLauncherPinAction {
    std::string title;
    std::string symbolName;
    std::function<void()> perform;
};
StartLauncherPinAction startLauncherPinAction(VantrelSettingsModel& model, LauncherItems& items,
                                              const LauncherAppRecord& app);

// The drag of a pinned tile over the other pinned tiles, which reorders the
// pins live as it enters each one. The drag carries the pin's id under a
// type of our own; only a drag with that payload, equal to the pin being
// dragged, moves anything, so text dragged in from another program never
// does. Only a drop on a pinned tile forgets the dragged pin; a drag that
// ends elsewhere leaves it until then. Main queue only.
class StartLauncherPinnedDrag {
public:
    static constexpr std::string_view mimeType = "application/x-tervalin-launcher-pin";

    explicit StartLauncherPinnedDrag(LauncherItems& items) : items_(items) {}

    // A pinned tile starts to be dragged: the payload it carries.
    std::string begin(const std::string& id);
    // The drag is over the pinned tile `targetID`; `payload` is what it
    // carries under mimeType, nothing for any other drag. Only the first
    // report over each tile in a row moves the pin.
    void enter(const std::string& targetID, const std::optional<std::string>& payload);
    // The drag was dropped on a pinned tile.
    void dropped();

    const std::optional<std::string>& draggedPinnedID() const { return dragged_; }

private:
    LauncherItems& items_;
    std::optional<std::string> dragged_;
    // The tile the drag was last over.
    std::optional<std::string> lastEntered_;
};

} // namespace tervalin::app
