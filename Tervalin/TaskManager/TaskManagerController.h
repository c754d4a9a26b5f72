// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/GlobalHotKey.h"
#include "Tervalin/TaskManager/TaskManagerControlling.h"
#include "Tervalin/TaskManager/TaskManagerWindow.h"
#include "Tervalin/Taskbar/TaskbarFeatureCells.h"

#include "Platform/Desktop/ApplicationControl.h"
#include "Platform/Desktop/Workspace.h"
#include "Platform/Foundation/Defaults/Defaults.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace tervalin::app {

// The one task-manager window: made on the first request and reused while
// it exists, remade after a close. It remembers the application in front
// when it was asked for and gives it the focus back on minimise and close.
// While the window exists the application holds the "taskmanager" dock
// token. Main queue only.
class TaskManagerController final : public TaskManagerControlling,
                                    public TaskManagerCellSource,
                                    private TaskManagerWindowEvents {
public:
    static constexpr std::string_view pinnedKey = "tervalin.taskManagerPinned";
    static constexpr std::string_view dockToken = "taskmanager";

    struct Services {
        platform::Workspace& workspace;
        platform::ApplicationControl& applications;
        platform::Defaults& defaults;
        platform::HotKeys& hotKeys;
        std::shared_ptr<platform::Queue> mainQueue;
        std::function<void(std::string_view token, bool visible)> setDockWindow;
        // A new window, shown, on the Apps tab, reporting to `events`.
        std::function<std::unique_ptr<TaskManagerWindow>(TaskManagerWindowEvents& events)> makeWindow;
        // This process: never the application to give the focus back to.
        pid_t ownPid = 0;
    };

    explicit TaskManagerController(Services services);
    ~TaskManagerController() override;

    void show() override;
    platform::Published<TaskManagerCellState>& state() override { return state_; }
    void togglePinned() override;
    void closeWindow() override;

    GlobalHotKey& hotKey() { return hotKey_; }
    bool hasWindow() const { return static_cast<bool>(window_); }
    std::optional<pid_t> previousApp() const { return previousApp_; }

private:
    void windowWillClose() override;
    void windowDidMiniaturize() override;
    void windowDidBecomeKey() override;
    void windowDidResignKey() override;
    void reactivatePreviousApp();
    void update(const std::function<void(TaskManagerCellState&)>& change);

    Services services_;
    platform::Published<TaskManagerCellState> state_;
    std::unique_ptr<TaskManagerWindow> window_;
    std::optional<pid_t> previousApp_;
    GlobalHotKey hotKey_;
};

} // namespace tervalin::app
