// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/EnumCases.h"
#include "VantrelCore/Config/RGBAColor.h"
#include "VantrelCore/Config/SettingBounds.h"

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::core {

// What a click on the button of a running, frontmost, not minimised
// application does. Also carried by taskbar click requests and the Dock
// section.
enum class TaskbarClickBehavior { minimizeFocused, minimizeAll, raiseOnly };

enum class TaskbarSurface { menuBarFlyout, bottomStrip };

enum class TaskbarDisplayMode { mainDisplay, everyDisplay };

enum class TaskbarPosition { bottom, left, right };

constexpr bool isVertical(TaskbarPosition position)
{
    return position != TaskbarPosition::bottom;
}

enum class TaskbarTint { glass, color, gradient };

template <>
struct CaseNames<TaskbarClickBehavior> {
    static constexpr std::array<EnumCase<TaskbarClickBehavior>, 3> cases{{
        {TaskbarClickBehavior::minimizeFocused, "minimizeFocused"},
        {TaskbarClickBehavior::minimizeAll, "minimizeAll"},
        {TaskbarClickBehavior::raiseOnly, "raiseOnly"},
    }};
};

template <>
struct CaseNames<TaskbarSurface> {
    static constexpr std::array<EnumCase<TaskbarSurface>, 2> cases{{
        {TaskbarSurface::menuBarFlyout, "menuBarFlyout"},
        {TaskbarSurface::bottomStrip, "bottomStrip"},
    }};
};

template <>
struct CaseNames<TaskbarDisplayMode> {
    static constexpr std::array<EnumCase<TaskbarDisplayMode>, 2> cases{{
        {TaskbarDisplayMode::mainDisplay, "mainDisplay"},
        {TaskbarDisplayMode::everyDisplay, "everyDisplay"},
    }};
};

template <>
struct CaseNames<TaskbarPosition> {
    static constexpr std::array<EnumCase<TaskbarPosition>, 3> cases{{
        {TaskbarPosition::bottom, "bottom"},
        {TaskbarPosition::left, "left"},
        {TaskbarPosition::right, "right"},
    }};
};

template <>
struct CaseNames<TaskbarTint> {
    static constexpr std::array<EnumCase<TaskbarTint>, 3> cases{{
        {TaskbarTint::glass, "glass"},
        {TaskbarTint::color, "color"},
        {TaskbarTint::gradient, "gradient"},
    }};
};

inline constexpr BoundedDouble taskbarTintStrengthBounds{0.45, 0.0, 1.0, 0.45};

// The taskbar section ("taskbar"). Member initialisers are the defaults. A
// new configuration pins nothing yet: the application pins the desktop's
// file manager (seedingDefaultTaskbarPins) once the desktop says which
// application opens folders. The section decodes leniently, but a present
// object that lacks `pinned`, `order` or `didSeedDefaultPins` falls back to
// empty lists and false, so an older file gets the file manager pinned once
// too.
struct TaskbarConfig {
    // The name under which earlier versions stored the file manager's pin;
    // the application renames such a pin to the file manager's desktop entry,
    // and never writes this name itself.
    static constexpr std::string_view finderBundleID = "com.apple.finder";

    bool enabled = true;
    TaskbarClickBehavior clickBehavior = TaskbarClickBehavior::minimizeFocused;
    bool showLabels = true;
    bool groupWindows = true;
    std::vector<std::string> pinned;
    std::vector<std::string> order;
    bool didSeedDefaultPins = false;
    bool hoverPreview = true;
    TaskbarSurface surface = TaskbarSurface::menuBarFlyout;
    TaskbarDisplayMode displayMode = TaskbarDisplayMode::mainDisplay;
    TaskbarPosition position = TaskbarPosition::bottom;
    TaskbarTint tint = TaskbarTint::glass;
    RGBAColor tintColor = RGBAColor::brandBlue();
    RGBAColor tintColor2 = RGBAColor::brandPurple();
    double tintStrength = taskbarTintStrengthBounds.defaultValue;
    bool hideMacOSDock = true;

    bool operator==(const TaskbarConfig&) const = default;
};

TaskbarConfig decodeTaskbarConfig(const platform::json::Reader& reader);
platform::json::Value encode(const TaskbarConfig& config);

// Pins the file manager once: unless the flag is already set, appends
// `fileManagerID` (the desktop entry of the application that opens folders)
// to `pinned` and to `order` where missing, then sets the flag.
TaskbarConfig seedingDefaultTaskbarPins(TaskbarConfig config, std::string_view fileManagerID);

} // namespace vantrel::core
