// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/TaskbarFeatureCells.h"

#include "Tervalin/Taskbar/LabelWithSystemImage.h"

#include <string>

namespace tervalin::app {

using platform::MenuItem;

// Turns a snapshot of state into what the strip shows: a cell for the editors, and a cell and menu
// for the task manager. The results do not follow later changes, so a new state needs a new cell
// or menu. Their actions hold the editors or source by reference, which must outlive them.
std::optional<TaskbarCellContent> screenshotEditorCell(const ScreenshotEditorWindowsState& state,
                                                       ScreenshotEditorWindows& editors)
{
    if (state.windowCount <= 0)
        return std::nullopt;
    TaskbarCellContent cell;
    cell.title = "Pelvarin";
    // One window gives "Screenshot editor" and no badge; three give "3 screenshots open" and a
    // badge of 3.
    cell.subtitle = state.windowCount < 2 ? std::string("Screenshot editor")
                                          : std::to_string(state.windowCount) + " screenshots open";
    cell.icon.kind = TaskbarCellIcon::Kind::screenshotEditor;
    cell.isActive = state.hasKeyWindow;
    if (state.windowCount >= 2)
        cell.count = state.windowCount;
    cell.isRunning = true;
    cell.onActivate = [&editors] { editors.bringAllToFront(); };
    cell.onLongPress = [] {};
    return cell;
}

std::optional<TaskbarCellContent> taskManagerCell(const TaskManagerCellState& state, TaskManagerCellSource& source)
{
    // A pin alone keeps the cell, which then shows "Pinned" and is not marked running; clicking it
    // still calls show().
    if (!state.isOpen && !state.isPinned)
        return std::nullopt;
    TaskbarCellContent cell;
    cell.title = "Task Manager";
    if (!state.isOpen)
        cell.subtitle = "Pinned";
    else
        cell.subtitle = state.isKeyWindow ? "Active" : "Running";
    cell.icon.kind = TaskbarCellIcon::Kind::taskManager;
    cell.isActive = state.isKeyWindow;
    cell.isRunning = state.isOpen;
    cell.onActivate = [&source] { source.show(); };
    cell.onLongPress = [] {};
    return cell;
}

platform::Menu taskManagerMenu(const TaskManagerCellState& state, TaskManagerCellSource& source)
{
    platform::Menu menu;
    MenuItem header;
    header.title = "Task Manager";
    header.enabled = false;
    menu.items.push_back(std::move(header));
    menu.items.push_back(MenuItem::separator());
    menu.items.push_back(labelWithSystemImage("Open", "arrow.up.forward.app", [&source] { source.show(); }));
    // Both entries call the same toggle, and only the label depends on the state. The menu must
    // therefore be built from the current state for its label to match what the click does.
    if (state.isPinned)
        menu.items.push_back(labelWithSystemImage("Unpin from Taskbar", "pin.slash", [&source] { source.togglePinned(); }));
    else
        menu.items.push_back(labelWithSystemImage("Pin to Taskbar", "pin", [&source] { source.togglePinned(); }));
    // The separator is added together with Close, so the menu never ends in a separator.
    if (state.isOpen) {
        menu.items.push_back(MenuItem::separator());
        menu.items.push_back(labelWithSystemImage("Close", "xmark", [&source] { source.closeWindow(); }));
    }
    return menu;
}

} // namespace tervalin::app
