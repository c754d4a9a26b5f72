// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/Taskbar/TaskbarServices.h"

#include <exception>
#include <string>

namespace tervalin::app {

class VantrelSettingsModel;

// Open Clipboard Path of the file manager's taskbar item: the copied file or
// folder (the first copied file, else the clipboard's text as a path or a
// file URL) is shown in the file manager: a folder opened, a file revealed
// in its folder. Nothing is ever launched or opened with its application,
// and paths of applications, launchers, packages, scripts and executables
// are refused. The outcome lands in lastError with its sound once the file
// manager has answered. Main queue only.
class ClipboardPathOpener {
public:
    ClipboardPathOpener(VantrelSettingsModel& model, TaskbarServices& services);

    void openClipboardPath();

private:
    void finish(bool opened, std::string failure);

    VantrelSettingsModel& model_;
    TaskbarServices& services_;
    Lifetime lifetime_;
};

} // namespace tervalin::app
