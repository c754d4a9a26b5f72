// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/SettingsPanes.h"
#include "Platform/Desktop/linux/DesktopPrograms.h"
#include "Platform/Foundation/Log/Logger.h"
#include "Platform/Foundation/Process/ProcessSpec.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The settings program of the running desktop, started with the panel that
// matches the pane, as an argument vector: GNOME's Settings
// (gnome-control-center) and KDE's System Settings. Other desktops, and
// these without their program installed, have the panes as not available.
class DesktopSettingsPanes final : public SettingsPanes {
public:
    struct Environment {
        std::string currentDesktop; // XDG_CURRENT_DESKTOP
        std::string searchPath;     // PATH
    };
    using Launcher = ProgramLauncher;

    DesktopSettingsPanes(Environment environment, Launcher launcher);

    // The environment of this process.
    static Environment processEnvironment();

    DesktopOpenResult openPane(SettingsPane pane) override;

    // The program and arguments for `pane` on this desktop, if there is one.
    static std::optional<ProcessSpec> programFor(SettingsPane pane, const Environment& environment);
    // "Display", "Bluetooth", "Do Not Disturb", "Sound", "Accessibility".
    static std::string_view paneName(SettingsPane pane);

private:
    const Environment environment_;
    const Launcher launcher_;
    const Logger logger_{"com.caldremon.tervalin.platform", "desktop"};
};

} // namespace platform
