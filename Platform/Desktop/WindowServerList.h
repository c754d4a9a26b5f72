// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonValue.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// What a window-list request asks for; a bit set.
struct WindowListOptions {
    WindowListOptions() = delete;

    // Only windows that are on screen now: no minimised or hidden ones.
    static constexpr std::uint32_t onScreenOnly = 1u << 0;
    // Leaves out the desktop's own windows (wallpaper, desktop icons).
    static constexpr std::uint32_t excludeDesktopElements = 1u << 4;
};

// The keys of one window's description in the window list.
struct WindowListKey {
    WindowListKey() = delete;

    // An integer, unique per window.
    static constexpr std::string_view number = "windowNumber";
    // The owning process, an integer.
    static constexpr std::string_view ownerPID = "ownerPID";
    // Texts; either may be missing.
    static constexpr std::string_view ownerName = "ownerName";
    static constexpr std::string_view name = "windowName";
    // An integer: 0 for ordinary windows, others for panels, menus, the Dock.
    static constexpr std::string_view layer = "layer";
    // A rectangle in dictionary form (WindowListRectKey).
    static constexpr std::string_view bounds = "bounds";
    // A Boolean.
    static constexpr std::string_view isOnScreen = "isOnScreen";
    // A number from 0 (transparent) to 1 (opaque); may be missing.
    static constexpr std::string_view alpha = "windowAlpha";
};

// The keys of a rectangle in dictionary form, in points, global display
// coordinates with the origin at the top left of the main display.
struct WindowListRectKey {
    WindowListRectKey() = delete;

    static constexpr std::string_view x = "X";
    static constexpr std::string_view y = "Y";
    static constexpr std::string_view width = "Width";
    static constexpr std::string_view height = "Height";
};

// The window server's list of every window of the session, whoever owns it.
// The list is loosely typed, as the window server hands it over: a list of
// dictionaries whose entries are whatever the server put there, so readers
// check each entry's kind and treat anything unexpected as they see fit. May
// be called from any thread.
class WindowServerList {
public:
    virtual ~WindowServerList() = default;

    // The windows that `options` (WindowListOptions) select, front to back,
    // each a dictionary with the keys of WindowListKey. Nothing when the
    // window server gives no list.
    virtual std::optional<json::Value> copyWindowInfo(std::uint32_t options) const = 0;
};

} // namespace platform
