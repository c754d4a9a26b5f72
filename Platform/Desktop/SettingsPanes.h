// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DesktopOpenResult.h"

namespace platform {

// The panes of the desktop's settings program that the application opens.
// `accessibilityDisplay` is the display part of the accessibility settings
// (contrast, reduced motion), not a privacy pane.
enum class SettingsPane { display, bluetooth, focus, sound, accessibilityDisplay };

// Opens the desktop's settings program at a pane. Returns at once; the
// program runs on by itself. Main thread or any other.
class SettingsPanes {
public:
    virtual ~SettingsPanes() = default;

    // Not opened, with "<Pane> settings are not available on this
    // desktop.", when this desktop has no such pane or no settings program.
    virtual DesktopOpenResult openPane(SettingsPane pane) = 0;
};

} // namespace platform
