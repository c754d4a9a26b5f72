// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/TaskbarUtilities.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using vantrel::core::Rect;
using vantrel::core::TaskbarAppCommand;

// The title decides the symbol only for menuItem; the rows with other commands expect the
// command's own symbol, so most leave the title empty.
struct SymbolCase {
    TaskbarAppCommand command;
    const char* title;
    const char* symbol;
};

class TaskbarMenuSymbolTest : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(TaskbarMenuSymbolTest, NamesTheSymbolOfTheCommandOrOfTheTitle)
{
    EXPECT_EQ(taskbarMenuSymbolName(GetParam().title, GetParam().command), GetParam().symbol);
}

// "Find" on newWindow shows that the command wins over the title. Among the menuItem rows, "New
// FOLDER" shows that case is ignored, "Server Folder" that the folder wins when both words occur,
// "Refind" that part of a word is enough, and "Go Home" what a title with none of these words
// gets.
INSTANTIATE_TEST_SUITE_P(
    Symbols, TaskbarMenuSymbolTest,
    ::testing::Values(SymbolCase{TaskbarAppCommand::newWindow, "Find", "plus.rectangle.on.rectangle"},
                      SymbolCase{TaskbarAppCommand::newPrivateWindow, "", "eye.slash"},
                      SymbolCase{TaskbarAppCommand::openClipboardPath, "", "doc.on.clipboard"},
                      SymbolCase{TaskbarAppCommand::showAllWindows, "", "rectangle.stack"},
                      SymbolCase{TaskbarAppCommand::minimizeAll, "", "arrow.down.right.and.arrow.up.left"},
                      SymbolCase{TaskbarAppCommand::hide, "", "eye.slash"},
                      SymbolCase{TaskbarAppCommand::quit, "", "power"},
                      SymbolCase{TaskbarAppCommand::menuItem, "New FOLDER", "folder"},
                      SymbolCase{TaskbarAppCommand::menuItem, "Connect to Server…", "externaldrive.connected.to.line.below"},
                      SymbolCase{TaskbarAppCommand::menuItem, "Server Folder", "folder"},
                      SymbolCase{TaskbarAppCommand::menuItem, "Refind", "magnifyingglass"},
                      SymbolCase{TaskbarAppCommand::menuItem, "Go Home", "chevron.right.square"}));

TEST(DesktopIconsTogglePanelTest, SitsAboveTheStripOrTheVisibleFrame)
{
    auto config = vantrel::core::VantrelConfig::defaults();
    config.windowsMode = true;
    const Rect screen{0, 0, 1920, 1080};
    // y grows upward: the 25 points missing from the height are at the top, and the bottom edge
    // stays at 0.
    const Rect visible{0, 0, 1920, 1055};
    const std::vector<std::string> displays{"1"};

    EXPECT_EQ(desktopIconsTogglePanelOrigin(screen, visible, 180, "1", config, displays),
              (vantrel::core::Point{1920 - 180 - 18, 70}))
        << "the strip at the bottom: 52 + 18";
    config.taskbar.position = vantrel::core::TaskbarPosition::left;
    // A strip on the left adds nothing to the height, so y comes from the visible frame: 30 + 18 =
    // 48. The right edge is still 72 + 1848 = 1920, which gives the same x as before, 1722.
    const Rect raised{72, 30, 1848, 1025};
    EXPECT_EQ(desktopIconsTogglePanelOrigin(screen, raised, 180, "1", config, displays),
              (vantrel::core::Point{72 + 1848 - 180 - 18, 48}));
    config.taskbar.position = vantrel::core::TaskbarPosition::bottom;
    // The same configuration gave 70 for display "1"; here only the margin above the visible frame
    // is left, 0 + 18.
    EXPECT_EQ(desktopIconsTogglePanelOrigin(screen, visible, 180, std::nullopt, config, displays).y, 18)
        << "a screen without an identifier carries no strip";
}

} // namespace
} // namespace tervalin::app
