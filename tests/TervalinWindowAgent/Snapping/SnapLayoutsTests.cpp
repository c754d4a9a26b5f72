// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/TervalinWindowAgent/Snapping/SnappingTestDesktop.h"

#include "TervalinWindowAgent/Snapping/SnapAssist.h"
#include "TervalinWindowAgent/Snapping/SnapLayouts.h"

#include "VantrelCore/Input/KeyCode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace tervalin::window_agent {
namespace {

using std::chrono::milliseconds;
using vantrel::core::Rect;
using vantrel::core::SnapRegion;

// The snapping desktop with the editor's window in the middle of the
// primary display.
struct LayoutsDesk : testing::SnappingDesktop {
    LayoutsDesk() { place({300, 200, 800, 600}); }

    SnapLayouts& layouts() { return controller->snapLayouts(); }
    // Dereferences without a check, so the panel has to be showing.
    const SnapLayoutsPresentation& shown() { return *layouts().presentation().get(); }

    // An empty result means that the reply was never called, which differs from a refusal. The
    // callback writes to a local variable, so the scheduler has to run before this returns.
    std::optional<bool> show()
    {
        std::optional<bool> answer;
        layouts().showSnapLayouts([&](bool ok) { answer = ok; });
        world.scheduler.runUntilIdle();
        return answer;
    }
    // The user presses a key, or a mouse button with the pointer at (x, y)
    // in the desktop's coordinates.
    void press(std::uint16_t keyCode)
    {
        world.eventMonitors.pressKey(keyCode);
        world.scheduler.runUntilIdle();
    }
    // The pointer is moved first, because the button press carries no position of its own.
    void click(double x, double y)
    {
        world.input.warp({x, y});
        world.eventMonitors.pressMouseButton();
        world.scheduler.runUntilIdle();
    }
};

// The request works as a toggle, and closing the panel counts as success too. The window's middle
// is at 300 + 400 = 700, so a panel 374 wide starts at 700 - 187 = 513.
TEST(SnapLayouts, ASecondRequestClosesThePanelTheFirstShowedOverTheFocusedWindow)
{
    LayoutsDesk desk;
    EXPECT_EQ(desk.show(), true);
    ASSERT_TRUE(desk.layouts().isVisible());
    EXPECT_EQ(desk.shown().screenID, "1");
    // Centred on the window, its top 12 points below the window's top (at
    // 100 in the desktop's coordinates).
    EXPECT_EQ(desk.shown().frame, (Rect{513, 112, 374, 260}));
    EXPECT_EQ(desk.world.eventMonitors.mouseDownMonitorCount(), 1u);
    EXPECT_EQ(desk.world.eventMonitors.keyDownMonitorCount(), 1u);

    EXPECT_EQ(desk.show(), true);
    EXPECT_FALSE(desk.layouts().isVisible());
    // Both monitors go with the panel; a leftover one would act on later input.
    EXPECT_EQ(desk.world.eventMonitors.mouseDownMonitorCount(), 0u);
    EXPECT_EQ(desk.world.eventMonitors.keyDownMonitorCount(), 0u);
}

// The window is given in screen space with y up, the panel in the desktop's coordinates with y
// down.
struct PlacementCase {
    const char* name;
    Rect window;
    Rect panel;
};

class SnapLayoutsPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(SnapLayoutsPlacement, StaysTwelvePointsInsideTheVisibleFrame)
{
    LayoutsDesk desk;
    desk.place(GetParam().window);
    ASSERT_EQ(desk.show(), true);
    EXPECT_EQ(desk.shown().frame, GetParam().panel);
}

// At the left side the window's middle is 100, and 100 - 187 = -87 is moved to 12. At the far
// right edge 2600 - 187 = 2413 is held to 2640 - 12 - 374 = 2254, and the top is 900 - 400 + 12 =
// 512.
INSTANTIATE_TEST_SUITE_P(
    Windows, SnapLayoutsPlacement,
    ::testing::Values(
        // 12 points below the menu bar's 25.
        PlacementCase{"NearTheTop", {300, 300, 800, 600}, {513, 37, 374, 260}},
        PlacementCase{"NearTheLeftSide", {-300, 200, 800, 600}, {12, 112, 374, 260}},
        // Its middle on the second display, whose top is 100 points below
        // the primary's in the desktop's coordinates.
        PlacementCase{"OverTheSecondDisplaysRightEdge", {2400, 100, 400, 300}, {2254, 512, 374, 260}}),
    [](const auto& entry) { return std::string(entry.param.name); });

// The display is the one named by the panel's screen id. Two thirds of its 1200 points are 800,
// starting at 1440 + 400 = 1840.
TEST(SnapLayouts, AButtonSnapsIntoItsZoneOfTheDisplayTheWindowWasOnWhereverThePointerIs)
{
    LayoutsDesk desk;
    desk.place({1600, 100, 800, 600});
    ASSERT_EQ(desk.show(), true);
    ASSERT_EQ(desk.shown().screenID, "2");
    // On the primary display, so a zone picked by the pointer would land on the wrong one.
    desk.world.input.warp({200, 300});

    desk.layouts().applySnapLayout(desk.shown().screenID, SnapRegion::rightTwoThirds);
    EXPECT_FALSE(desk.layouts().isVisible());
    EXPECT_EQ(desk.world.eventMonitors.mouseDownMonitorCount(), 0u);
    desk.world.scheduler.runUntilIdle();
    EXPECT_EQ(desk.frame(), (Rect{1840, 0, 800, 800}));
    EXPECT_FALSE(desk.controller->snapAssist().isVisible()) << "two thirds make no offer";
}

// The panel covers 513 to 887 across and 112 to 372 down, so (600, 200) is on it and (100, 700) is
// off it. Closing it either way leaves the window's frame alone.
TEST(SnapLayouts, EscapeAndAClickOffThePanelCloseItOtherKeysAndClicksOnItDoNot)
{
    LayoutsDesk desk;
    ASSERT_EQ(desk.show(), true);
    desk.press(vantrel::core::KeyCode::a);
    desk.click(600, 200);
    EXPECT_TRUE(desk.layouts().isVisible()) << "a key, and a click on the panel";
    desk.press(vantrel::core::KeyCode::escape);
    EXPECT_FALSE(desk.layouts().isVisible());

    ASSERT_EQ(desk.show(), true);
    desk.click(100, 700);
    EXPECT_FALSE(desk.layouts().isVisible());
    EXPECT_EQ(desk.frame(), (Rect{300, 200, 800, 600}));
}

// 7 s + 999 ms + 1 ms make exactly eight seconds. The click on the panel at seven seconds must not
// start the time again.
TEST(SnapLayouts, ClosesByItselfEightSecondsAfterItAppearedWhateverHappensOnIt)
{
    LayoutsDesk desk;
    ASSERT_EQ(desk.show(), true);
    desk.world.scheduler.advance(std::chrono::seconds(7));
    desk.click(600, 200);
    desk.world.scheduler.advance(milliseconds(999));
    EXPECT_TRUE(desk.layouts().isVisible());
    desk.world.scheduler.advance(milliseconds(1));
    EXPECT_FALSE(desk.layouts().isVisible());
}

TEST(SnapLayouts, IsRefusedWhileTurnedOffOrWithoutAFocusedWindow)
{
    LayoutsDesk desk;
    auto config = testing::windowsModeOn();
    config.snapping.snapLayouts = false;
    desk.apply(config);
    EXPECT_EQ(desk.show(), false) << "even with Windows mode on";
    EXPECT_FALSE(desk.layouts().isVisible());

    // Turned on again, so that the missing window is the one reason left for the refusal.
    desk.apply(testing::windowsModeOn());
    desk.desktop.closeWindow(desk.window.number);
    EXPECT_EQ(desk.show(), false);
    EXPECT_FALSE(desk.layouts().isVisible());
}

// A panel already open outlives its own option being turned off, although new requests are then
// refused. It closes once edge, corner and top snapping are off as well.
TEST(SnapLayouts, AConfigurationWithoutAnySnapPanelClosesIt)
{
    LayoutsDesk desk;
    ASSERT_EQ(desk.show(), true);
    auto config = testing::windowsModeOn();
    config.snapping.snapLayouts = false;
    desk.apply(config);
    EXPECT_TRUE(desk.layouts().isVisible()) << "other ways of snapping still on";

    config.snapping.edgeSnap = config.snapping.cornerSnap = config.snapping.dragTopMaximize = false;
    desk.apply(config);
    EXPECT_FALSE(desk.layouts().isVisible());
    EXPECT_EQ(desk.world.eventMonitors.keyDownMonitorCount(), 0u);
}

// Without a display number the panel falls back to the id "main". No zone is found for that id, so
// the button closes the panel and the window stays put.
TEST(SnapLayouts, OnADisplayWithoutANumberItsButtonsOnlyClose)
{
    LayoutsDesk desk;
    desk.desktop.displays().setScreens({{std::nullopt, {0, 0, 1440, 900}, {0, 0, 1440, 875}, 1}});
    ASSERT_EQ(desk.show(), true);
    EXPECT_EQ(desk.shown().screenID, "main");
    desk.layouts().applySnapLayout(desk.shown().screenID, SnapRegion::leftHalf);
    desk.world.scheduler.runUntilIdle();
    EXPECT_FALSE(desk.layouts().isVisible());
    EXPECT_EQ(desk.frame(), (Rect{300, 200, 800, 600}));
}

// Windows mode is on again by the time the scheduler runs, so checking the current setting then
// would not be enough: going off has to cancel the pending request for good.
TEST(SnapLayouts, ARequestOvertakenByWindowsModeGoingOffShowsNothing)
{
    LayoutsDesk desk;
    std::optional<bool> answer;
    desk.layouts().showSnapLayouts([&](bool ok) { answer = ok; });
    auto off = testing::windowsModeOn();
    off.windowsMode = false;
    // Both changes are applied before the scheduler runs, while the request is still waiting.
    desk.controller->applyConfig(off);
    desk.controller->applyConfig(testing::windowsModeOn());
    desk.world.scheduler.runUntilIdle();
    EXPECT_EQ(answer, false);
    EXPECT_FALSE(desk.layouts().isVisible());
}

} // namespace
} // namespace tervalin::window_agent
