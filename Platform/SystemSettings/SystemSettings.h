// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/SystemSettings/SystemSettingResult.h"

#include <optional>

namespace platform {

// The desktop's own settings that the application switches for the user:
// its dark appearance, the file manager's display of file name extensions
// and hidden files, the dock's automatic hiding and the desktop icons. Every
// value can be read back, so a caller can keep the user's own values and
// restore exactly those. A setting this desktop does not have answers with
// SystemSettingError::Kind::notAvailable and a sentence fit for the user.
//
// Calls may block on the desktop's settings service: make them from a
// background queue. They may come from any thread, one at a time or not.
class SystemSettings {
public:
    virtual ~SystemSettings() = default;

    virtual SystemSettingResult<bool> darkAppearance() = 0;
    virtual SystemSettingOutcome setDarkAppearance(bool dark) = 0;

    virtual SystemSettingResult<bool> fileManagerShowsAllExtensions() = 0;
    virtual SystemSettingOutcome setFileManagerShowsAllExtensions(bool shows) = 0;
    virtual SystemSettingResult<bool> fileManagerShowsHiddenFiles() = 0;
    virtual SystemSettingOutcome setFileManagerShowsHiddenFiles(bool shows) = 0;
    // Makes the file manager take up changed settings; done when it takes
    // them up by itself.
    virtual SystemSettingOutcome restartFileManager() = 0;

    virtual SystemSettingResult<bool> dockAutohides() = 0;
    virtual SystemSettingOutcome setDockAutohides(bool autohides) = 0;
    // Seconds before a hidden dock slides in; nothing when the user has no
    // value of their own (the desktop's default applies).
    virtual SystemSettingResult<std::optional<double>> dockRevealDelay() = 0;
    virtual SystemSettingOutcome setDockRevealDelay(double seconds) = 0;
    // Back to the desktop's default: the delay reads as unset afterwards.
    virtual SystemSettingOutcome removeDockRevealDelay() = 0;
    // Makes the dock take up changed settings; done when it takes them up
    // by itself.
    virtual SystemSettingOutcome restartDock() = 0;

    virtual SystemSettingResult<bool> desktopIconsHidden() = 0;
    virtual SystemSettingOutcome setDesktopIconsHidden(bool hidden) = 0;
    virtual SystemSettingResult<bool> desktopDrawn() = 0;
    virtual SystemSettingOutcome setDesktopDrawn(bool drawn) = 0;
};

} // namespace platform
