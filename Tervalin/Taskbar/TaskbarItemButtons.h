// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/TaskbarCellContent.h"
#include "Tervalin/Taskbar/TaskbarItems.h"

#include "Platform/UI/Menu.h"
#include "VantrelCore/Geometry/TaskbarAppCommand.h"
#include "VantrelCore/Geometry/WindowRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace tervalin::app {

class TaskbarModel;
class VantrelSettingsModel;

// Whether an application-menu action reported by the window agent is shown
// in a taskbar context menu: new windows for browsers, terminals, editors
// and the file manager, private windows for browsers, Open Clipboard Path
// for the file manager only, the application's own commands always, and
// minimise-all never (a long press sends it).
bool isOfferedAppMenuAction(const vantrel::core::TaskbarAppMenuAction& action,
                            const std::optional<std::string>& bundleID, bool fileManager);

// The strip's item buttons: what the button of a pinned application and of
// a running application's windows shows, what its click, long press and
// hover do, and its context menu, whose commands go to the window agent
// through the taskbar's model. Rebuilt from the model on every change, so
// a menu shows the actions and pins current when it opens. Main queue only;
// the models outlive it.
class TaskbarItemButtons {
public:
    TaskbarItemButtons(VantrelSettingsModel& model, TaskbarModel& taskbar);

    TaskbarCellContent pinnedCell(const std::string& bundleID) const;
    TaskbarCellContent groupCell(const TaskbarWindowGroup& group) const;

    // The pointer entered the button: its application's menu actions are
    // brought up to date, and a running application's preview is asked for.
    void pinnedHoverEntered(const std::string& bundleID) const;
    void groupHoverEntered(const TaskbarWindowGroup& group) const;
    // The button left the strip (its last window closed).
    void groupDisappeared(const TaskbarWindowGroup& group) const;

    platform::Menu pinnedMenu(const std::string& bundleID) const;
    // None for a group without a window to act on.
    std::optional<platform::Menu> groupMenu(const TaskbarWindowGroup& group) const;

    // Hides the preview and sends one command to the window agent; the
    // reply's sound, text and refreshes are the model's.
    void sendTaskbarAppCommand(vantrel::core::TaskbarAppCommand command,
                               std::optional<vantrel::core::VantrelWindowRecord> window,
                               std::optional<std::string> bundleID,
                               std::optional<std::vector<std::string>> menuPath = std::nullopt) const;
    // Removes every pin of the application; the order stays.
    void unpinTaskbarApp(const std::string& bundleID) const;

private:
    std::vector<platform::MenuItem> appMenuItems(const std::optional<std::string>& bundleID,
                                                 const std::optional<vantrel::core::VantrelWindowRecord>& window) const;
    void chooseAppMenuAction(const vantrel::core::TaskbarAppMenuAction& action, const std::string& bundleID,
                             const std::optional<vantrel::core::VantrelWindowRecord>& window) const;

    VantrelSettingsModel& model_;
    TaskbarModel& taskbar_;
};

} // namespace tervalin::app
