#pragma once

namespace tervalin::app {

// The sections of the settings window, in the sidebar's order.
enum class SettingsSection {
    dashboard,
    pointer,
    keyboard,
    altTab,
    windows,
    taskbarDock,
    launcher,
    tray,
    screenshots,
    finder,
    appearance,
    permissions,
    about,
};

} // namespace tervalin::app
