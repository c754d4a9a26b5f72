// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/TrayFlyoutRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervalin::app {
namespace {

using Kind = TrayFlyoutAction::Kind;

// Checks the rows that the tray flyout derives from the configuration and from what its host
// offers. The table compares the complete list of action titles for each combination of switches,
// so a missing, extra or misplaced action fails. The second test makes the rows twice from one
// configuration, changed in between, and compares the header, the sections and the launcher's
// look.
struct RowsCase {
    const char* name;
    bool windowsMode;
    bool screenshots;
    // The first flag offers the capture action, the second the task manager. Capture also needs
    // screenshots enabled in the configuration, so either switch alone removes it.
    TrayFlyoutOffers offers;
    std::vector<std::string> titles;
};

class TrayFlyoutActionRow : public ::testing::TestWithParam<RowsCase> {};

TEST_P(TrayFlyoutActionRow, HoldsWhatTheHostOffersAndTheConfigurationAllows)
{
    const RowsCase& row = GetParam();
    vantrel::core::VantrelConfig config;
    config.windowsMode = row.windowsMode;
    config.screenshot.enabled = row.screenshots;
    std::vector<std::string> titles;
    for (const TrayFlyoutAction& action : TrayFlyoutRows::make(config, row.offers).actions)
        titles.emplace_back(action.title);
    EXPECT_EQ(titles, row.titles);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TrayFlyoutActionRow,
    ::testing::Values(
        RowsCase{"everything", true, true, {true, true}, {"Settings", "Launcher", "Capture", "Tasks", "Tray", "Quit"}},
        RowsCase{"screenshotsOff", true, false, {true, true}, {"Settings", "Launcher", "Tasks", "Tray", "Quit"}},
        RowsCase{"noCaptureAction", true, true, {false, true}, {"Settings", "Launcher", "Tasks", "Tray", "Quit"}},
        RowsCase{"noTaskManager", true, true, {true, false}, {"Settings", "Launcher", "Capture", "Tray", "Quit"}},
        RowsCase{"bare", false, false, {false, false}, {"Settings", "Launcher", "Tray", "Quit"}}),
    [](const ::testing::TestParamInfo<RowsCase>& row) { return std::string(row.param.name); });

TEST(TrayFlyoutRowsTest, WindowsModeOffDimsTheLauncherAndTheHeaderAndTheSectionsFollowTheTray)
{
    vantrel::core::VantrelConfig config;
    config.windowsMode = true;
    config.tray.clockFlyout = true;
    config.tray.quickToggles = {vantrel::core::TrayTileID::darkMode};
    // Empty offers leave out capture and tasks, but the launcher and quit do not depend on them.
    TrayFlyoutRows on = TrayFlyoutRows::make(config, {});
    EXPECT_EQ(on.stateLine, "Windows Mode on");
    EXPECT_EQ(on.headerOutlineOpacity, 0.55);
    EXPECT_TRUE(on.showsCalendar);
    EXPECT_TRUE(on.showsQuickToggles);
    // The lookup gives a pointer that is null for an action not in the row, so dereferencing it
    // relies on the launcher being there.
    EXPECT_EQ(*on.action(Kind::launcher), (TrayFlyoutAction{Kind::launcher, "Launcher", "square.grid.3x3"}));
    EXPECT_TRUE(on.action(Kind::quit)->destructive);

    config.windowsMode = false;
    config.tray.clockFlyout = false;
    config.tray.quickToggles.clear();
    TrayFlyoutRows off = TrayFlyoutRows::make(config, {});
    EXPECT_EQ(off.stateLine, "Windows Mode off");
    EXPECT_EQ(off.headerOutlineOpacity, 0.18);
    EXPECT_FALSE(off.showsCalendar);
    EXPECT_FALSE(off.showsQuickToggles);
    // With Windows Mode off the launcher keeps its place in the row and is only disabled and
    // dimmed, unlike tasks, which is absent altogether.
    EXPECT_FALSE(off.action(Kind::launcher)->enabled);
    EXPECT_EQ(off.action(Kind::launcher)->opacity, 0.4);
    EXPECT_EQ(off.action(Kind::tasks), nullptr);
}

} // namespace
} // namespace tervalin::app
