// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Foundation/Scheduler/Scheduler.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tervalin::app {

// The picture of a taskbar cell.
struct TaskbarCellIcon {
    enum class Kind { application, screenshotEditor, taskManager };

    Kind kind = Kind::application;
    // For an application: its identifier and, while it runs, its process.
    std::optional<std::string> bundleID;
    std::optional<std::int32_t> processID;
    // For an application: the icon its desktop entry names (an icon
    // theme's name or a file); empty when it names none.
    std::string desktopIcon;

    bool operator==(const TaskbarCellIcon&) const = default;
};

// What one button of the strip shows and does: every taskbar button is a
// cell of this form (the pinned and running applications, the editor and
// task-manager cells). The cell draws no title: title and subtitle are its
// tooltip and accessibility label.
struct TaskbarCellContent {
    static constexpr platform::Duration longPressMinimizeDuration = platform::seconds(1.3);

    std::string title;
    std::string subtitle;
    TaskbarCellIcon icon;
    // One of its windows is frontmost.
    bool isActive = false;
    // The badge; none: no badge.
    std::optional<int> count;
    // It has windows.
    bool isRunning = false;
    std::function<void()> onActivate;
    std::function<void()> onLongPress;
    platform::Duration longPressDuration = longPressMinimizeDuration;

    // "Title - Subtitle".
    std::string toolTip() const { return title + " - " + subtitle; }
    // "Title, Subtitle".
    std::string accessibilityLabel() const { return title + ", " + subtitle; }
    // Whether the two look alike (the actions aside).
    bool looksLike(const TaskbarCellContent& other) const
    {
        return title == other.title && subtitle == other.subtitle && icon == other.icon && isActive == other.isActive
            && count == other.count && isRunning == other.isRunning;
    }
};

} // namespace tervalin::app
