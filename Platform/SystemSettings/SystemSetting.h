// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The desktop settings that the application switches for the user.
enum class SystemSetting {
    darkAppearance,                // the desktop's dark appearance
    fileManagerShowsAllExtensions, // the file manager shows every file name extension
    fileManagerShowsHiddenFiles,   // the file manager shows hidden files
    dockAutohides,                 // the dock hides itself automatically
    dockRevealDelay,               // seconds before a hidden dock slides in; may be unset
    desktopIconsHidden,            // no icons on the desktop
    desktopDrawn,                  // the file manager draws the desktop at all
};

// The setting as the user knows it, for messages: "Dark appearance".
std::string_view displayName(SystemSetting setting);

// "<display name> is not available on this desktop."
std::string notAvailableMessage(SystemSetting setting);
// "<display name> cannot be changed: <why>."
std::string refusedMessage(SystemSetting setting, std::string_view why);

} // namespace platform
