// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Switcher/SwitcherPanel.h"

#include "TervalinWindowAgent/Accessibility/AccessibilityAccess.h"
#include "TervalinWindowAgent/Inventory/WindowInventory.h"
#include "TervalinWindowAgent/Switcher/AltTabSwitcher.h"
#include "TervalinWindowAgent/Thumbnails/WindowThumbnailProvider.h"
#include "tests/TervalinWindowAgent/ThreeWindowTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervalin::window_agent {
namespace {

using ::testing::ElementsAre;
using platform::SimWindowCapture;
using vantrel::core::AltTabThumbnailQuality;
using vantrel::core::Rect;
using vantrel::core::VantrelWindowRecord;

// Three windows of two applications on a laptop screen whose menu bar takes
// the top 25 points; the editor's "notes" is in front.
class SwitcherPanelTest : public testing::ThreeWindowTest {
protected:
    // The visible frame starts at the bottom edge, y = 0, so the 25 points missing from its height
    // are at the top. Activating the editor puts "notes" first in the switcher's list.
    void SetUp() override
    {
        desktop.displays().setScreens({{.id = 1, .frame = {0, 0, 1440, 900}, .visibleFrame = {0, 0, 1440, 875}}});
        desktop.activate(editor);
    }

    SwitcherPanel& panel() { return w.controller->switcherPanel(); }
    // Reads the panel's current presentation on each call. Closing a card publishes a new one, so
    // tests call this again after a change.
    const SwitcherPresentation& shown() { return *panel().presentation().get(); }

    // The windows and what the switcher reads with them, as a show
    // collects them; `windows` stand in for the inventory's when given.
    void present(bool reverse = false, AltTabThumbnailQuality quality = AltTabThumbnailQuality::balanced,
                 std::optional<std::vector<VantrelWindowRecord>> windows = std::nullopt)
    {
        // Reading the windows and reading what surrounds them are two separate actions, which
        // leaves room to replace the windows in between.
        auto reading = w.inAction([this] { return w.controller->readInventory(true); });
        if (windows)
            reading.windows = *windows;
        // Runs after the replacement, since the first selection depends on how many windows will
        // be shown.
        auto surroundings = w.inAction([&] {
            return switcherSurroundings(reading, firstSwitcherSelection(reading.windows.size(), reverse),
                                        w.controller->backends());
        });
        // The windows are moved out only here, after the surroundings have been worked out from
        // them.
        panel().present(std::move(reading.windows), reverse, quality, std::move(surroundings));
    }
    std::vector<std::string> cardTitles()
    {
        std::vector<std::string> titles;
        for (const auto& card : shown().cards)
            titles.push_back(card.title);
        return titles;
    }
    // Runs all work waiting on the virtual scheduler, such as thumbnail captures and the closing
    // of windows. What a test checks before this call is what the panel did at once.
    void settle() { w.world.scheduler.runUntilIdle(); }
};

TEST_F(SwitcherPanelTest, ShowsACardPerWindowCentredOnTheScreenWithTheSecondSelected)
{
    present();
    ASSERT_TRUE(panel().isVisible());
    EXPECT_THAT(cardTitles(), ElementsAre("notes", "draft", "page"));
    // Going forward, the selection starts at the second card, because the first one is the window
    // already in front.
    EXPECT_EQ(shown().selectedIndex, 1u);
    EXPECT_THAT(shown().rows, ElementsAre(ElementsAre(0, 1, 2)));
    EXPECT_FALSE(shown().cards[0].selected);
    EXPECT_TRUE(shown().cards[1].selected);
    EXPECT_EQ(shown().cards[0].icon, "accessories-text-editor");
    EXPECT_EQ(shown().cards[2].icon, "") << "an application without an icon of its own: the generic one";
    // Three 348-point cards: 1112 x 290, centred on the area below the menu
    // bar (720, 462.5 in the window server's coordinates).
    ASSERT_TRUE(shown().frame);
    // The width is 3 x 348 + 2 x 12 + 44 = 1112 and the height 210 + 36 + 44 = 290. Half of each
    // taken from the centre gives 720 - 556 = 164 and 462.5 - 145 = 317.5.
    EXPECT_EQ(*shown().frame, Rect(164, 317.5, 1112, 290));
}

TEST_F(SwitcherPanelTest, ShowsTheCachedPictureAtOnceAndTheFreshOneWhenItArrives)
{
    present();
    // Captures answer through the scheduler, which has not run since the panel appeared.
    EXPECT_FALSE(shown().cards[0].thumbnail) << "nothing known yet";
    settle();
    const auto& card = shown().cards[0];
    ASSERT_TRUE(card.thumbnail);
    // A 336 x 210 preview asks for 672 x 420; the 4:3 window fits 560 x 420.
    EXPECT_EQ(*card.thumbnail, SimWindowCapture::imageOf(notes.number, 560, 420));

    // No settle() follows this second show, so a picture on the card can only have come from the
    // cache.
    panel().hide();
    present();
    EXPECT_TRUE(shown().cards[0].thumbnail) << "from the cache, before any capture";
}

// A card's width follows the shape of a picture already in the cache when the switcher is shown.
// The pictures therefore have to be requested and delivered before the second present().
TEST_F(SwitcherPanelTest, TheCachedPicturesTellTheCardsTheirShapes)
{
    present();
    settle();
    panel().hide();
    // The probe size's images: "page" is 16:10, the editors' windows 4:3.
    for (const auto& record : w.inAction([this] { return w.controller->currentInventory(true); }))
        w.controller->thumbnailProvider().requestThumbnail(record, 400, 250, [](platform::SharedImage) {});
    settle();
    present();
    EXPECT_EQ(shown().cards[0].previewWidth, 280) << "210 x 4:3";
    EXPECT_EQ(shown().cards[2].previewWidth, 336) << "210 x 16:10";
}

TEST_F(SwitcherPanelTest, ThumbnailsThatArriveAfterTheSwitcherWasHiddenOrTheirCardClosedAreDropped)
{
    // Only the two editor windows answer late; "page" keeps its normal capture time.
    w.world.capture.setCaptureDelay(notes.number, platform::seconds(1));
    w.world.capture.setCaptureDelay(draft.number, platform::seconds(1));
    present();
    panel().hide();
    // Lets the captures started by the hidden switcher arrive while nothing is shown.
    w.world.scheduler.advance(platform::seconds(1));
    EXPECT_FALSE(panel().isVisible()) << "no late picture brings the switcher back";

    present();
    const auto draftRecord = shown().cards[1].record;
    // Taken out while its own capture is still under way, so that picture arrives for a card that
    // no longer exists.
    panel().closeWindow(draftRecord);
    w.world.scheduler.advance(platform::seconds(1));
    EXPECT_THAT(cardTitles(), ElementsAre("notes", "page"));
    EXPECT_TRUE(shown().cards[0].thumbnail) << "the card still shown gets its picture";
    // "page" moved from index 2 to 1 when "draft" went. A late picture placed by its old index
    // would land on the wrong card, so this compares the picture itself.
    EXPECT_EQ(*shown().cards[1].thumbnail, SimWindowCapture::imageOf(page.number, 672, 420));
}

TEST_F(SwitcherPanelTest, ClosingFromACardClosesItsWindowAndTakesTheCardOut)
{
    // In reverse the selection starts at the last card, index 2 of three.
    present(true);
    ASSERT_EQ(shown().selectedIndex, 2u);
    const auto firstID = shown().id;
    panel().closeWindow(shown().cards[2].record);
    EXPECT_NE(shown().id, firstID) << "the cards are built anew";
    // Index 2 no longer exists with two cards left, so the selection falls back to index 1.
    EXPECT_EQ(shown().selectedIndex, 1u) << "the new last card";
    EXPECT_TRUE(shown().cards[1].selected);
    settle();
    // The card goes at once, but the window itself closes through the scheduler, hence the
    // settle() before this check.
    EXPECT_FALSE(desktop.window(page.number));

    // Both calls name index 0: once the first card is out, the other one has moved up into its
    // place.
    panel().closeWindow(shown().cards[0].record);
    panel().closeWindow(shown().cards[0].record);
    EXPECT_FALSE(panel().isVisible()) << "the last card taken out hides the switcher";
    settle();
    EXPECT_TRUE(desktop.windows().empty());
}

TEST_F(SwitcherPanelTest, AClickOnACardHidesTheSwitcherAndBringsItsWindowForward)
{
    desktop.setMinimized(draft.number, true);
    present();
    // Looks the minimised window up by its state, so the test does not depend on where the list
    // puts it. If none matched, the result would equal the card count, which the assertion below
    // catches.
    const auto index = static_cast<std::size_t>(
        std::find_if(shown().cards.begin(), shown().cards.end(), [](const SwitcherCard& card) {
            return card.record.isMinimized;
        }) -
        shown().cards.begin());
    ASSERT_LT(index, shown().cards.size());
    panel().commitByMouse(index);
    EXPECT_FALSE(panel().isVisible());
    settle();
    EXPECT_FALSE(desktop.window(draft.number)->minimized);
    // The desktop lists its windows front to back, so the first one is the one brought forward.
    EXPECT_EQ(desktop.windows().front().number, draft.number);

    bool answered = false;
    // The flag turns true only if the callback runs and reports failure; a commit that never
    // answered would leave it false. No settle() is needed, as the answer comes within the call.
    w.controller->altTab().commitAltTab([&](bool ok) { answered = !ok; });
    EXPECT_TRUE(answered) << "a later commit finds no switcher";
}

TEST_F(SwitcherPanelTest, OnlyApplicationsListedShowTheNoticeAndTheApplicationsNames)
{
    std::vector<VantrelWindowRecord> applications;
    for (const auto& [pid, name] : {std::pair{editor, "Editor"}, std::pair{browser, "Browser"}})
        applications.push_back({.windowID = static_cast<std::uint32_t>(pid), .processID = pid, .bundleID = std::nullopt,
                                .appName = name, .title = "App-level fallback", .isMinimized = false,
                                .isFrontmost = false});
    present(false, AltTabThumbnailQuality::balanced, applications);
    EXPECT_TRUE(shown().showsAppFallbackNotice);
    // The cards carry the application names, not the "App-level fallback" title that both records
    // share.
    EXPECT_THAT(cardTitles(), ElementsAre("Editor", "Browser"));
    // 60 for the notice, 246 for one row of cards (210 + 36) and 44 around them: 350 points.
    EXPECT_EQ(shown().layout.panelSize.height, 60 + 246 + 44);
}

TEST_F(SwitcherPanelTest, TheSwitcherAppearsOnTheDisplayOfTheWindowInFront)
{
    // Screen frames are measured from the bottom left, so both displays share the bottom edge y =
    // 0 while the second reaches 180 points higher.
    desktop.displays().setScreens({
        {.id = 1, .frame = {0, 0, 1440, 900}, .visibleFrame = {0, 0, 1440, 875}},
        {.id = 2, .frame = {1440, 0, 1920, 1080}, .visibleFrame = {1440, 0, 1920, 1080}},
    });
    desktop.raiseWindow(page.number);
    desktop.activate(browser);
    // The pointer stays on the first display for the whole test. When the switcher later appears
    // on the second one, it is the window that decided, not the pointer.
    w.world.input.warp({100, 100});
    present();
    ASSERT_TRUE(shown().frame);
    // "page" spans both displays; its middle (800, 525) is on the first.
    EXPECT_EQ(shown().frame->midX(), 720);

    panel().hide();
    desktop.setMinimized(page.number, false);
    w.inAction([this] {
        // Spans x from 1600 to 2400 and so lies entirely right of the first display's edge at
        // 1440.
        w.controller->accessibility().setFrame(Rect(1600, 80, 800, 600),
                                               desktop.windowElement(page.number));
        return true;
    });
    present();
    // The second display is aligned with the first at the bottom, so its
    // top lies 180 points above the first one's.
    EXPECT_EQ(shown().frame->midX(), 1440 + 960) << "moved onto the second display";
    // Accessibility and panel frames count down from the first display's top, which puts the
    // second display's top at -180 and its middle at 360.
    EXPECT_EQ(shown().frame->midY(), -180 + 540);
}

TEST_F(SwitcherPanelTest, AHigherQualityAsksForSharperThumbnails)
{
    // With the three existing windows this makes five cards, which keep the 210-point preview
    // height on this screen. At 1600 x 1000 the new windows are 16:10, hence 336 wide.
    for (int index = 0; index < 2; ++index)
        desktop.openWindow(browser, {.title = "more " + std::to_string(index), .frame = {{0, 25}, {1600, 1000}}});
    present(false, AltTabThumbnailQuality::high);
    settle();
    // Five cards: 336 x 210 previews, asked for at 974 x 609.
    const auto& card = shown().cards.back();
    ASSERT_EQ(card.previewWidth, 336);
    // The same size the high quality asks for: 2 x 336 x 1.45 = 974.4 by 2 x 210 x 1.45 = 609. The
    // key holds whole points, so 974.4 is stored as 974.
    const auto key = WindowThumbnailProvider::cacheKey(card.record, 974.4, 609);
    EXPECT_EQ(key.width, 974);
    // Finding the card's picture under this key shows that the panel requested it at the high
    // size.
    EXPECT_EQ(w.controller->thumbnailProvider().cachedThumbnail(key), card.thumbnail);
}

} // namespace
} // namespace tervalin::window_agent
