// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/SystemSettings/SystemSetting.h"

namespace platform {

// Turns a setting into the wording shown to the user; both message builders put this name at the
// start of their sentence, so each name begins with a capital.
std::string_view displayName(SystemSetting setting)
{
    switch (setting) {
    case SystemSetting::darkAppearance:
        return "Dark appearance";
    case SystemSetting::fileManagerShowsAllExtensions:
        return "Showing all file name extensions";
    case SystemSetting::fileManagerShowsHiddenFiles:
        return "Showing hidden files";
    case SystemSetting::dockAutohides:
        return "Hiding the dock";
    case SystemSetting::dockRevealDelay:
        return "The dock's reveal delay";
    case SystemSetting::desktopIconsHidden:
        return "Hiding the desktop icons";
    case SystemSetting::desktopDrawn:
        return "Drawing the desktop";
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer.
    return "This setting";
}

std::string notAvailableMessage(SystemSetting setting)
{
    return std::string(displayName(setting)) + " is not available on this desktop.";
}

std::string refusedMessage(SystemSetting setting, std::string_view why)
{
    // The full stop is added here, so a reason of "the key is locked" ends the sentence correctly
    // without bringing its own.
    return std::string(displayName(setting)) + " cannot be changed: " + std::string(why) + ".";
}

} // namespace platform
