// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string_view>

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

// What the sidebar and the launcher's search show of a section, and the name
// it is stored and asked for by.
struct SettingsSectionInfo {
    SettingsSection section;
    std::string_view rawValue;
    std::string_view title;
    std::string_view symbolName;
};

inline constexpr std::array<SettingsSectionInfo, 13> settingsSectionTable{{
    {SettingsSection::dashboard, "dashboard", "Dashboard", "rectangle.grid.2x2"},
    {SettingsSection::pointer, "pointer", "Pointer", "cursorarrow.motionlines"},
    {SettingsSection::keyboard, "keyboard", "Keyboard", "keyboard"},
    {SettingsSection::altTab, "altTab", "Alt-Tab", "switch.2"},
    {SettingsSection::windows, "windows", "Windows", "macwindow.on.rectangle"},
    {SettingsSection::taskbarDock, "taskbarDock", "Taskbar", "dock.rectangle"},
    {SettingsSection::launcher, "launcher", "Launcher", "square.grid.3x3"},
    {SettingsSection::tray, "tray", "Tray", "calendar.badge.clock"},
    {SettingsSection::screenshots, "screenshots", "Screenshots", "camera.viewfinder"},
    {SettingsSection::finder, "finder", "File Manager", "folder"},
    {SettingsSection::appearance, "appearance", "Appearance", "paintpalette"},
    {SettingsSection::permissions, "permissions", "Permissions", "hand.raised"},
    {SettingsSection::about, "about", "About", "info.circle"},
}};

// Every section in the sidebar's order.
inline constexpr std::array<SettingsSection, settingsSectionTable.size()> allSettingsSections = [] {
    std::array<SettingsSection, settingsSectionTable.size()> sections{};
    for (std::size_t index = 0; index < sections.size(); ++index)
        sections[index] = settingsSectionTable[index].section;
    return sections;
}();

constexpr const SettingsSectionInfo& settingsSectionInfo(SettingsSection section)
{
    return settingsSectionTable[static_cast<std::size_t>(section)];
}
constexpr std::string_view rawValue(SettingsSection section) { return settingsSectionInfo(section).rawValue; }
constexpr std::string_view title(SettingsSection section) { return settingsSectionInfo(section).title; }
constexpr std::string_view symbolName(SettingsSection section) { return settingsSectionInfo(section).symbolName; }

// The section stored under exactly that name (case-sensitive); none for any
// other text.
constexpr std::optional<SettingsSection> settingsSection(std::string_view raw)
{
    for (const SettingsSectionInfo& entry : settingsSectionTable) {
        if (entry.rawValue == raw)
            return entry.section;
    }
    return std::nullopt;
}

// The table is indexed by the enumeration's value.
static_assert([] {
    for (std::size_t index = 0; index < settingsSectionTable.size(); ++index) {
        if (static_cast<std::size_t>(settingsSectionTable[index].section) != index)
            return false;
    }
    return true;
}());

} // namespace tervalin::app
