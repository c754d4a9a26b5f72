// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/ClipboardPathOpener.h"
#include "Tervalin/Taskbar/TaskbarPreviews.h"
#include "Tervalin/Taskbar/TaskbarServices.h"
#include "Tervalin/Taskbar/TaskbarWindowActions.h"
#include "Tervalin/Taskbar/TaskbarWindowList.h"

namespace tervalin::app {

class VantrelSettingsModel;

// The settings model's taskbar side in one piece: the window list and
// items, the actions, the hover previews and Open Clipboard Path, wired to
// one another (a click ends its window's hover and refreshes the list; every
// applied list refreshes the menus' actions). Its published state lives on
// the settings model (currentWindows, taskbarAppMenuActions,
// taskbarItemOrder, lastError), which the strip's views observe. Made after
// the settings model and released before it; main queue only.
class TaskbarModel {
public:
    TaskbarModel(VantrelSettingsModel& model, TaskbarServices services);
    TaskbarModel(const TaskbarModel&) = delete;
    TaskbarModel& operator=(const TaskbarModel&) = delete;

    TaskbarWindowList& windowList() { return windowList_; }
    const TaskbarWindowList& windowList() const { return windowList_; }
    TaskbarWindowActions& actions() { return actions_; }
    TaskbarPreviews& previews() { return previews_; }
    ClipboardPathOpener& clipboardPath() { return clipboardPath_; }

private:
    TaskbarServices services_;
    TaskbarWindowList windowList_;
    TaskbarPreviews previews_;
    TaskbarWindowActions actions_;
    ClipboardPathOpener clipboardPath_;
};

} // namespace tervalin::app
