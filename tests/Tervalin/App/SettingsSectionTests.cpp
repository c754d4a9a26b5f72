// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/SettingsSection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervalin::app {
namespace {

// Checks the settings sections in both directions: from the list of sections to each one's raw
// name, title and symbol, and from a raw name back to its section. The two tests share no state
// and need no application around them.
TEST(SettingsSection, ListsTheThirteenSectionsWithTheirTitlesAndSymbolsInSidebarOrder)
{
    struct Row {
        std::string raw, title, symbol;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> listed;
    for (const SettingsSection section : allSettingsSections)
        listed.push_back({std::string(rawValue(section)), std::string(title(section)), std::string(symbolName(section))});
    // The vectors are compared element by element, so a section added, removed or moved fails the
    // test as surely as a changed text. Raw name and title can differ: "finder" is shown as "File
    // Manager" and "taskbarDock" as "Taskbar".
    const std::vector<Row> expected{
        {"dashboard", "Dashboard", "rectangle.grid.2x2"},
        {"pointer", "Pointer", "cursorarrow.motionlines"},
        {"keyboard", "Keyboard", "keyboard"},
        {"altTab", "Alt-Tab", "switch.2"},
        {"windows", "Windows", "macwindow.on.rectangle"},
        {"taskbarDock", "Taskbar", "dock.rectangle"},
        {"launcher", "Launcher", "square.grid.3x3"},
        {"tray", "Tray", "calendar.badge.clock"},
        {"screenshots", "Screenshots", "camera.viewfinder"},
        {"finder", "File Manager", "folder"},
        {"appearance", "Appearance", "paintpalette"},
        {"permissions", "Permissions", "hand.raised"},
        {"about", "About", "info.circle"},
    };
    EXPECT_EQ(listed, expected);
}

TEST(SettingsSection, IsFoundByItsExactNameOnly)
{
    for (const SettingsSection section : allSettingsSections)
        EXPECT_EQ(settingsSection(rawValue(section)), section);
    EXPECT_EQ(settingsSection("taskbarDock"), SettingsSection::taskbarDock);
    // "taskbardock" differs from a real name only in case and " tray" only by a space, so the
    // lookup must neither fold case nor trim.
    for (const char* other : {"TaskbarDock", "Taskbar Dock", "", "taskbardock", " tray", "tray "})
        EXPECT_EQ(settingsSection(other), std::nullopt) << other;
}

} // namespace
} // namespace tervalin::app
