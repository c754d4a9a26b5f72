// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/TaskbarCellContent.h"

#include "Platform/Foundation/Observation/Published.h"
#include "Platform/UI/Menu.h"

#include <optional>

namespace tervalin::app {

// The open screenshot-editor windows as the strip shows them.
struct ScreenshotEditorWindowsState {
    int windowCount = 0;
    // One of them is the key window.
    bool hasKeyWindow = false;

    bool operator==(const ScreenshotEditorWindowsState&) const = default;
};

// The registry of open screenshot-editor windows, as the strip's editor
// cell uses it. Main queue only.
class ScreenshotEditorWindows {
public:
    virtual ~ScreenshotEditorWindows() = default;
    virtual platform::Published<ScreenshotEditorWindowsState>& state() = 0;
    // Brings the next editor window forward; repeated calls cycle.
    virtual void bringAllToFront() = 0;
};

struct TaskManagerCellState {
    bool isOpen = false;
    bool isKeyWindow = false;
    // The user pinned the task manager to the taskbar.
    bool isPinned = false;

    bool operator==(const TaskManagerCellState&) const = default;
};

// The task manager's controller, as the strip's task-manager cell uses it.
// Main queue only.
class TaskManagerCellSource {
public:
    virtual ~TaskManagerCellSource() = default;
    virtual platform::Published<TaskManagerCellState>& state() = 0;
    virtual void show() = 0;
    virtual void togglePinned() = 0;
    // Closes the window as its close button would.
    virtual void closeWindow() = 0;
};

// The cell of the open editor windows; none while there is none.
std::optional<TaskbarCellContent> screenshotEditorCell(const ScreenshotEditorWindowsState& state,
                                                       ScreenshotEditorWindows& editors);
// The task manager's cell while it is open or pinned; none otherwise.
std::optional<TaskbarCellContent> taskManagerCell(const TaskManagerCellState& state, TaskManagerCellSource& source);
platform::Menu taskManagerMenu(const TaskManagerCellState& state, TaskManagerCellSource& source);

} // namespace tervalin::app
