// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Shell/DockAutohideController.h"
#include "Tervalin/App/Shell/ShellHosts.h"
#include "Tervalin/Taskbar/TaskbarModel.h"
#include "Tervalin/Taskbar/TaskbarStripController.h"

#include "Platform/Desktop/ApplicationLookup.h"
#include "Platform/Desktop/FileReveal.h"
#include "Platform/Foundation/Observation/NotificationCenter.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Desktop/WindowListWatch.h"
#include "Platform/UI/X11RootWatcher.h"

#include <QImage>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>

namespace platform {
class X11WindowListWatch;
}

namespace tervalin::app {

class QtTaskbarDesktop;
class ScreenshotEditorWindows;
class TaskManagerCellSource;
class QtTaskbarEventMonitors;
class QtTaskbarPanels;
class TaskbarAppIcons;
class VantrelSettingsModel;

// The application's taskbar as the program puts it together: the taskbar's
// model on the settings model, and the strip controller with the
// toolkit's screens, panels and monitors and, on X11, the server's word
// that the windows changed. Made by the launch sequence once
// the settings model exists; lives as long as the program. Main thread
// only.
class TaskbarStripAssembly {
public:
    // What the program hands over; all of it outlives the assembly.
    struct Parts {
        platform::Scheduler& scheduler;
        platform::NotificationCenter& notificationCenter;
        std::shared_ptr<platform::FileManager> fileManager;
        // The installed applications, kept in memory and announced when
        // they change.
        platform::ApplicationLookup& applications;
        const platform::Pasteboard& pasteboard;
        platform::FileReveal& fileReveal;
        // The window server's list for telling full-screen windows; none:
        // no display ever counts as full-screen.
        std::shared_ptr<const platform::WindowServerList> windowServer;
        QImage applicationIcon;
        QImage taskManagerIcon;
        TaskbarStripActions actions;
        // The task manager's controller for its cell; none: no cell.
        TaskManagerCellSource* taskManager = nullptr;
        // A new tray flyout on the model with its actions, for the tray
        // panel.
        std::function<QWidget*(VantrelSettingsModel&, TrayFlyoutActions)> makeTrayFlyout;
        // The open screenshot editors for their cell, and the cell's icon;
        // none: no cell.
        ScreenshotEditorWindows* editors = nullptr;
        QImage screenshotEditorGlyph;
    };

    explicit TaskbarStripAssembly(Parts parts);
    ~TaskbarStripAssembly();
    TaskbarStripAssembly(const TaskbarStripAssembly&) = delete;
    TaskbarStripAssembly& operator=(const TaskbarStripAssembly&) = delete;

    // The taskbar's model on `model` and the controller driving `dock`;
    // called once.
    std::unique_ptr<TaskbarStripHost> make(VantrelSettingsModel& model, DockAutohideController& dock);
    // None until make() ran.
    TaskbarModel* taskbar() const { return taskbar_.get(); }

private:
    Parts parts_;
    std::unique_ptr<platform::X11RootWatcher> watcher_;
    // The X server's word that the windows changed, so that the strip
    // follows at once.
    std::unique_ptr<platform::X11WindowListWatch> windowListWatch_;
    std::unique_ptr<TaskbarModel> taskbar_;
    std::unique_ptr<TaskbarAppIcons> icons_;
    std::unique_ptr<QtTaskbarDesktop> desktop_;
    std::unique_ptr<QtTaskbarEventMonitors> monitors_;
    std::unique_ptr<QtTaskbarPanels> panels_;
};

} // namespace tervalin::app
