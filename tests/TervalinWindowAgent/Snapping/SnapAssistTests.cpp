// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/TervalinWindowAgent/Snapping/SnappingTestDesktop.h"

#include "TervalinWindowAgent/Inventory/WindowInventory.h"
#include "TervalinWindowAgent/Preview/TaskbarPreview.h"
#include "TervalinWindowAgent/Snapping/DragSnapping.h"
#include "TervalinWindowAgent/Snapping/SnapAssist.h"
#include "TervalinWindowAgent/Snapping/SnapLayouts.h"
#include "TervalinWindowAgent/Snapping/WindowSnapping.h"

#include "VantrelCore/Geometry/TaskbarWindowRequests.h"
#include "VantrelCore/Input/KeyCode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace tervalin::window_agent {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using vantrel::core::Rect;
using vantrel::core::SnapRegion;
using vantrel::core::SnapTilingDirection;
using vantrel::core::SnapZone;
using enum vantrel::core::SnapTilingDirection;

// In screen space the taskbar strip ends at y 52 and the menu bar begins at 52 + 823 = 875. The
// halves share the 1440 points of width as 720 each.
constexpr Rect leftHalf1{0, 52, 720, 823};
constexpr Rect rightHalf1{720, 52, 720, 823};

// The snapping desktop with a browser's three windows on the primary
// display (one of them minimised) and one on the second display, behind the
// editor's window.
struct AssistDesk : testing::SnappingDesktop {
    // The base class has opened the editor's window before this runs. The windows below pass this
    // process id on through open(), so it has to stay declared ahead of them.
    pid_t browser = desktop.launch({.bundleIdentifier = "org.example.Browser", .localizedName = "Browser",
                                    .icon = "web-browser"});
    // Accessibility frames count from the top left with y down, unlike the rectangles that place()
    // takes.
    platform::SimDesktopWindow mail = open("mail", {{200, 150}, {700, 500}});
    platform::SimDesktopWindow news = open("news", {{500, 200}, {700, 500}});
    platform::SimDesktopWindow hidden = open("hidden", {{300, 200}, {700, 500}});
    // An x of 1700 is past the primary display's 1440 points, so this window is on the second
    // display.
    platform::SimDesktopWindow far = open("far", {{1700, 200}, {700, 500}});

    // The editor is activated after the browser's windows are opened, so that its own window is
    // the focused one that key() snaps. It starts from a free frame outside every zone.
    AssistDesk()
    {
        desktop.setMinimized(hidden.number, true);
        desktop.activate(editor);
        place({300, 200, 800, 600});
    }

    platform::SimDesktopWindow open(const std::string& title, platform::AccessibilityFrame frame)
    {
        return desktop.openWindow(browser, {.title = title, .frame = frame});
    }

    SnapAssist& assist() { return controller->snapAssist(); }
    // Dereferences the presentation without a check, so an offer has to be showing when this is
    // called.
    const SnapAssistPresentation& shown() { return *assist().presentation().get(); }
    std::vector<std::string> cardTitles()
    {
        std::vector<std::string> titles;
        for (const auto& card : shown().cards)
            titles.push_back(card.title);
        return titles;
    }
    // A missing title fails the test but does not stop it, as the fatal assertions cannot be used
    // in a function that returns a value. The result is then the number of cards, one past the
    // last valid index.
    std::size_t cardOf(const std::string& title)
    {
        const auto titles = cardTitles();
        const auto found = std::find(titles.begin(), titles.end(), title);
        EXPECT_NE(found, titles.end()) << title << " has no card";
        return static_cast<std::size_t>(found - titles.begin());
    }
    // Snaps within the display the window is on, as the second argument is false. By the time this
    // returns, an offer the snap makes can be read from shown().
    bool key(SnapTilingDirection direction)
    {
        return inAction([&] { return controller->snapping().snapFocusedWindow(direction, false); });
    }
};

// One inventory scope with the card titles in their expected order. Three cards need 3 x 168 + 2 x
// 10 + 28 = 552 points, so the panel starts at 1080 - 276 = 804; two need 374 and start at 893.
// The height of 190 puts the top at 436.5 - 95 = 341.5.
struct OfferCase {
    const char* name;
    vantrel::core::AltTabScope scope;
    std::vector<std::string> titles;
    // Centred on the right half (1080, 463.5), 436.5 from the top in the
    // desktop's coordinates: n x 168 + (n - 1) x 10 + 28 wide.
    Rect frame;
};

class SnapAssistOffer : public ::testing::TestWithParam<OfferCase> {};

// The scope is applied before the snap, because the cards are gathered when the offer is made.
// With every display in scope the window on the second one is listed too, although the panel
// itself stays over the primary display's right half.
TEST_P(SnapAssistOffer, ALeftHalfSnapOffersTheOtherWindowsOfTheInventorysScopeCentredOverTheRightHalf)
{
    AssistDesk desk;
    auto config = testing::windowsModeOn();
    config.altTab.scope = GetParam().scope;
    desk.apply(config);
    ASSERT_TRUE(desk.key(left));
    ASSERT_EQ(desk.frame(), leftHalf1);
    ASSERT_TRUE(desk.assist().isVisible());
    // The zone names the display by its number as text, and the half the snapped window left
    // empty.
    EXPECT_EQ(desk.shown().zone, (SnapZone{"1", SnapRegion::rightHalf}));
    EXPECT_THAT(desk.cardTitles(), ElementsAreArray(GetParam().titles))
        << "neither the snapped window nor a minimised one";
    EXPECT_EQ(desk.shown().cards[0].icon, "web-browser");
    EXPECT_EQ(desk.shown().frame, GetParam().frame);
    // Asserted rather than expected, since the next check dereferences it.
    ASSERT_TRUE(desk.shown().cards[0].thumbnail) << "fresh pictures come as they are taken";
    EXPECT_EQ(desk.shown().cards[0].thumbnail->height, 190);
}

INSTANTIATE_TEST_SUITE_P(
    Scopes, SnapAssistOffer,
    ::testing::Values(OfferCase{"EveryDisplay", vantrel::core::AltTabScope::allSpaces, {"far", "news", "mail"},
                                {804, 341.5, 552, 190}},
                      OfferCase{"TheSnappedWindowsDisplay", vantrel::core::AltTabScope::display, {"news", "mail"},
                                {893, 341.5, 374, 190}}),
    [](const auto& entry) { return std::string(entry.param.name); });

// The eight added windows exceed the limit by themselves, so the cut to six is reached whichever
// displays the scope covers.
TEST(SnapAssist, OffersAtMostSixWindowsInInventoryOrder)
{
    AssistDesk desk;
    for (int index = 0; index < 8; ++index)
        desk.open("tab " + std::to_string(index), {{100.0 + index * 10, 150}, {600, 400}});
    ASSERT_TRUE(desk.key(left));
    std::vector<std::string> expected;
    // The expected titles come from the controller's own inventory, with the snapped window
    // skipped before counting. Skipping it afterwards would leave one card too few.
    for (const auto& entry : desk.inAction([&] { return desk.controller->currentInventory(false); })) {
        if (entry.windowID != desk.window.number && expected.size() < 6)
            expected.push_back(entry.title);
    }
    EXPECT_THAT(desk.cardTitles(), ElementsAreArray(expected));
}

// Choosing a card hides the panel at once, while the snap and the raise are checked after the
// scheduler has run. The window then has to be in front on the desktop and first in the
// inventory's recent order as well.
TEST(SnapAssist, ACardSnapsItsWindowIntoTheEmptyHalfAndBringsItForwardWithoutANewOffer)
{
    AssistDesk desk;
    ASSERT_TRUE(desk.key(left));
    // Read before the choice moves the window, to compare with the frame the snapping remembers
    // for a later restore.
    const Rect before = desk.frameOf(desk.mail.number);

    desk.assist().chooseCard(desk.cardOf("mail"));
    EXPECT_FALSE(desk.assist().isVisible());
    desk.world.scheduler.runUntilIdle();
    EXPECT_EQ(desk.frameOf(desk.mail.number), rightHalf1);
    EXPECT_EQ(desk.desktop.workspace().frontmostApplication()->processIdentifier, desk.browser);
    EXPECT_EQ(desk.desktop.windows().front().number, desk.mail.number);
    EXPECT_EQ(desk.controller->inventory().mostRecentlyUsed().front(), desk.mail.number);
    EXPECT_EQ(desk.controller->snapping().preSnapFrame(desk.mail.number), before);
    EXPECT_FALSE(desk.assist().isVisible()) << "accepting makes no offer of its own";
}

// The offer keeps its cards while the desktop changes beneath it, so a choice may meet a window in
// another state than when it was listed. A minimised one is brought back; one that is gone leaves
// the editor's window and the front application as they were.
TEST(SnapAssist, ACandidateMinimisedMeanwhileIsRestoredIntoTheHalfAndOneWhoseApplicationQuitIsNot)
{
    AssistDesk desk;
    ASSERT_TRUE(desk.key(left));
    // The index is taken while the window is still open, from the cards as they were offered.
    const auto news = desk.cardOf("news");
    desk.desktop.setMinimized(desk.news.number, true);
    desk.assist().chooseCard(news);
    desk.world.scheduler.runUntilIdle();
    EXPECT_FALSE(desk.desktop.window(desk.news.number)->minimized);
    EXPECT_EQ(desk.frameOf(desk.news.number), rightHalf1);

    desk.desktop.activate(desk.editor);
    // Back to a free frame first: a second left from the left half would go on to two thirds,
    // which makes no offer.
    desk.place({300, 200, 800, 600});
    ASSERT_TRUE(desk.key(left));
    ASSERT_TRUE(desk.assist().isVisible());
    desk.desktop.quit(desk.browser);
    desk.assist().chooseCard(0);
    desk.world.scheduler.runUntilIdle();
    EXPECT_EQ(desk.frame(), leftHalf1);
    EXPECT_EQ(desk.desktop.workspace().frontmostApplication()->processIdentifier, desk.editor);
}

// The keys are pressed after a first snap to the left half, and the region is the one the new
// offer is for.
struct LaterSnapCase {
    const char* name;
    std::vector<SnapTilingDirection> keys;
    // Nothing: the offer has ended.
    std::optional<SnapRegion> offered;
};

class SnapAssistReplaced : public ::testing::TestWithParam<LaterSnapCase> {};

// A snap into the other half replaces the offer with one for the half now empty, while a snap to
// any other size tested here ends it.
TEST_P(SnapAssistReplaced, ByALaterSnapMoveOrRestore)
{
    AssistDesk desk;
    ASSERT_TRUE(desk.key(left));
    // Kept to tell a new offer from the first one still standing.
    const auto first = desk.shown().id;
    for (const auto direction : GetParam().keys)
        desk.key(direction);
    if (!GetParam().offered) {
        EXPECT_FALSE(desk.assist().isVisible());
        // An ended offer must not leave its mouse monitor behind, or clicks would still be watched
        // for a panel that is gone.
        EXPECT_EQ(desk.world.eventMonitors.mouseDownMonitorCount(), 0u);
        return;
    }
    ASSERT_TRUE(desk.assist().isVisible());
    EXPECT_NE(desk.shown().id, first);
    EXPECT_EQ(desk.shown().zone, (SnapZone{"1", *GetParam().offered}));
    // One monitor, not two: the replaced offer's has been removed.
    EXPECT_EQ(desk.world.eventMonitors.mouseDownMonitorCount(), 1u);
}

// From the left half, right moves the window across and so frees the left half, up makes it a
// quarter, and a second left widens it to two thirds.
INSTANTIATE_TEST_SUITE_P(Snaps, SnapAssistReplaced,
                         ::testing::Values(LaterSnapCase{"RightHalf", {right}, SnapRegion::leftHalf},
                                           LaterSnapCase{"Quarter", {up}, std::nullopt},
                                           LaterSnapCase{"TwoThirds", {left}, std::nullopt}),
                         [](const auto& entry) { return std::string(entry.param.name); });

// Three ways for the window to leave its half, each starting from an offer made by a new left
// snap.
TEST(SnapAssist, ARestoreAMoveToTheOtherDisplayAndADragAwayEndTheOffer)
{
    AssistDesk desk;
    ASSERT_TRUE(desk.key(left));
    // Moved by the user out of its zone, then given its frame back.
    desk.place({310, 200, 720, 823});
    ASSERT_TRUE(desk.key(down));
    EXPECT_EQ(desk.frame(), (Rect{300, 200, 800, 600}));
    EXPECT_FALSE(desk.assist().isVisible());

    ASSERT_TRUE(desk.key(left));
    desk.place({300, 200, 800, 600});
    // The true argument sends the window to the neighbouring display instead of the other half of
    // this one.
    ASSERT_TRUE(desk.inAction([&] { return desk.controller->snapping().snapFocusedWindow(right, true); }));
    EXPECT_FALSE(desk.assist().isVisible());

    desk.place({300, 200, 800, 600});
    ASSERT_TRUE(desk.key(left));
    ASSERT_TRUE(desk.assist().isVisible());
    // Pulled away by its title bar into the middle of the display.
    desk.place({200, 0, 720, 823});
    // The window's top is at 900 - 823 = 77 in the desktop's coordinates, so the pointer at y 90
    // is 13 points below it, on the title bar.
    desk.world.input.warp({500, 90});
    ASSERT_TRUE(desk.inAction([&] { return desk.controller->dragSnapping().restoreDragAway(); }));
    desk.world.scheduler.runUntilIdle();
    EXPECT_FALSE(desk.assist().isVisible());
}

// Each part makes a new offer and ends it in one way. The first also shows what must leave it
// open.
TEST(SnapAssist, EscapeAClickOffItOrEightSecondsEndTheOffer)
{
    AssistDesk desk;
    ASSERT_TRUE(desk.key(left));
    // Even the narrower two-card panel spans 893 to 1267 across and 341.5 to 531.5 down, so this
    // point is on it.
    desk.world.input.warp({1000, 400});
    desk.world.eventMonitors.pressMouseButton();
    desk.world.eventMonitors.pressKey(vantrel::core::KeyCode::space);
    desk.world.scheduler.runUntilIdle();
    EXPECT_TRUE(desk.assist().isVisible()) << "a click on the panel, and another key";
    desk.world.eventMonitors.pressKey(vantrel::core::KeyCode::escape);
    desk.world.scheduler.runUntilIdle();
    EXPECT_FALSE(desk.assist().isVisible());

    desk.place({300, 200, 800, 600});
    ASSERT_TRUE(desk.key(left));
    // Over the snapped left half, well to the left of the panel.
    desk.world.input.warp({100, 400});
    desk.world.eventMonitors.pressMouseButton();
    desk.world.scheduler.runUntilIdle();
    EXPECT_FALSE(desk.assist().isVisible());

    desk.place({300, 200, 800, 600});
    ASSERT_TRUE(desk.key(left));
    desk.world.scheduler.advance(std::chrono::seconds(8));
    EXPECT_FALSE(desk.assist().isVisible());
}

// Turning the option off affects the offer alone: the later snap still succeeds.
TEST(SnapAssist, TurnedOffItOffersNothingAndEndsAShownOffer)
{
    AssistDesk desk;
    ASSERT_TRUE(desk.key(left));
    auto config = testing::windowsModeOn();
    config.snapping.snapAssist = false;
    desk.apply(config);
    EXPECT_FALSE(desk.assist().isVisible());
    desk.place({300, 200, 800, 600});
    ASSERT_TRUE(desk.key(left));
    EXPECT_FALSE(desk.assist().isVisible());
}

// All three panels are open together before the switch, so one that failed to listen to the
// configuration would stay visible. The second part covers an offer that has not appeared yet.
TEST(SnapAssist, WindowsModeGoingOffHidesEveryPanelAndDropsAnOfferOnItsWay)
{
    AssistDesk desk;
    // 880 is 20 points above the bottom of the 900-point display, inside the 52-point taskbar
    // strip.
    desk.world.input.warp({300, 880});
    desk.controller->taskbarPreview().showTaskbarPreview(
        vantrel::core::TaskbarPreviewRequest(desk.inAction([&] {
            return desk.controller->currentRecord({.windowID = desk.window.number,
                                                   .processID = desk.editor,
                                                   .bundleID = std::nullopt,
                                                   .appName = "Editor",
                                                   .title = "notes"});
        }).value()),
        [](bool) {});
    // Neither this request nor the preview's is waited for here; both panels are up once the snap
    // below has been carried out.
    desk.controller->snapLayouts().showSnapLayouts([](bool) {});
    ASSERT_TRUE(desk.key(left));
    ASSERT_TRUE(desk.controller->taskbarPreview().isVisible());
    ASSERT_TRUE(desk.controller->snapLayouts().isVisible());
    ASSERT_TRUE(desk.assist().isVisible());

    auto off = testing::windowsModeOn();
    off.windowsMode = false;
    desk.apply(off);
    EXPECT_FALSE(desk.controller->taskbarPreview().isVisible());
    EXPECT_FALSE(desk.controller->snapLayouts().isVisible());
    EXPECT_FALSE(desk.assist().isVisible());
    // No panel may leave a mouse monitor installed.
    EXPECT_EQ(desk.world.eventMonitors.mouseDownMonitorCount(), 0u);

    // The offer of a snap is on its way to the screen when Windows mode
    // goes off.
    desk.apply(testing::windowsModeOn());
    desk.place({300, 200, 800, 600});
    ASSERT_TRUE(desk.inAction([&] {
        const bool snapped = desk.controller->snapping().snapFocusedWindow(left, false);
        // Called within the same action as the snap, so the offer gets no chance to appear in
        // between. The snap itself still has to report success.
        desk.controller->applyConfig(off);
        return snapped;
    }));
    EXPECT_FALSE(desk.assist().isVisible());
}

// Arguments are the number of cards and the width of the half. One card needs 168 + 28 = 196 and
// is raised to 220; three in a 300-point half are held to 300 - 28 = 272 instead of 552.
TEST(SnapAssist, ThePanelFitsTheHalfButNeverGetsNarrowerThan220)
{
    EXPECT_EQ(SnapAssist::panelWidth(3, 720), 552);
    EXPECT_EQ(SnapAssist::panelWidth(1, 720), 220);
    EXPECT_EQ(SnapAssist::panelWidth(3, 300), 272) << "narrower than its cards";
    // The minimum wins over the half: 100 - 28 = 72 becomes 220, wider than the half itself.
    EXPECT_EQ(SnapAssist::panelWidth(6, 100), 220);
}

} // namespace
} // namespace tervalin::window_agent
