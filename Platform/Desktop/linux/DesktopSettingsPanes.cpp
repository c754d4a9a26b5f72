// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Desktop/linux/DesktopSettingsPanes.h"

#include <array>
#include <cstdlib>

namespace platform {

namespace {

// Turns a settings pane into a command line for the running desktop's settings program and hands
// it to the launcher. openPane asks programFor, which takes the table rows named in the
// environment's desktop list, looks for a row's programs on the search path and picks the argument
// through panelIndex. The environment is fixed at construction, so later changes to the process's
// variables have no effect. Success means the launcher was called, not that the program came up.
struct DesktopProgram {
    std::string_view desktop;               // as XDG_CURRENT_DESKTOP names it
    std::array<std::string_view, 2> names;  // the program's names, first found wins
    std::array<std::string_view, 5> panels; // display, bluetooth, focus, sound, accessibilityDisplay
};

// Do Not Disturb lives with the notifications.
constexpr std::array programs{
    DesktopProgram{"GNOME",
                   {"gnome-control-center", ""},
                   {"display", "bluetooth", "notifications", "sound", "universal-access"}},
    DesktopProgram{"KDE",
                   {"systemsettings", "systemsettings5"},
                   {"kcm_kscreen", "kcm_bluetooth", "kcm_notifications", "kcm_pulseaudio", "kcm_access"}},
};

// Only position ties a pane to its argument, so these numbers must match the order of panels in
// each table row.
std::size_t panelIndex(SettingsPane pane)
{
    switch (pane) {
    case SettingsPane::display:
        return 0;
    case SettingsPane::bluetooth:
        return 1;
    case SettingsPane::focus:
        return 2;
    case SettingsPane::sound:
        return 3;
    case SettingsPane::accessibilityDisplay:
        return 4;
    }
    return 0;
}

} // namespace

DesktopSettingsPanes::Environment DesktopSettingsPanes::processEnvironment()
{
    const auto value = [](const char* name) {
        const char* found = std::getenv(name);
        // getenv returns null for an unset variable, from which no std::string may be built. As an
        // empty string, either variable makes programFor find nothing.
        return found == nullptr ? std::string() : std::string(found);
    };
    return {value("XDG_CURRENT_DESKTOP"), value("PATH")};
}

DesktopSettingsPanes::DesktopSettingsPanes(Environment environment, Launcher launcher)
    : environment_(std::move(environment)), launcher_(std::move(launcher))
{
}

std::string_view DesktopSettingsPanes::paneName(SettingsPane pane)
{
    switch (pane) {
    case SettingsPane::display:
        return "Display";
    case SettingsPane::bluetooth:
        return "Bluetooth";
    case SettingsPane::focus:
        return "Do Not Disturb";
    case SettingsPane::sound:
        return "Sound";
    case SettingsPane::accessibilityDisplay:
        return "Accessibility";
    }
    // Still reads as a sentence in openPane's message: "These settings are not available on this
    // desktop."
    return "These";
}

std::optional<ProcessSpec> DesktopSettingsPanes::programFor(SettingsPane pane, const Environment& environment)
{
    // Table order decides, not the order of the desktop list: for "KDE:GNOME" the GNOME row is
    // tried first, and the KDE row follows if no GNOME program is found.
    for (const DesktopProgram& program : programs) {
        if (!desktopListContains(environment.currentDesktop, program.desktop))
            continue;
        for (const std::string_view name : program.names) {
            if (name.empty())
                continue;
            if (auto executable = findExecutable(name, environment.searchPath)) {
                ProcessSpec spec;
                spec.executable = *executable;
                // For the focus pane on GNOME the index is 2, which gives "gnome-control-center
                // notifications".
                spec.arguments = {std::string(program.panels[panelIndex(pane)])};
                spec.output = StreamMode::null;
                spec.error = StreamMode::null;
                return spec;
            }
        }
    }
    return std::nullopt;
}

DesktopOpenResult DesktopSettingsPanes::openPane(SettingsPane pane)
{
    auto program = programFor(pane, environment_);
    if (!program) {
        const std::string message = std::string(paneName(pane)) + " settings are not available on this desktop.";
        logger_.notice(message);
        return DesktopOpenResult::failed(message);
    }
    logger_.info("opening " + program->executable.string() + " " + program->arguments.front());
    // Comes after the log line because the move may leave the spec's fields empty.
    launcher_(std::move(*program));
    return DesktopOpenResult::success();
}

} // namespace platform
