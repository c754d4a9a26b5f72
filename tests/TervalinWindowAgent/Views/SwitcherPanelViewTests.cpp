// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Views/SwitcherPanelView.h"

#include "TervalinWindowAgent/Views/ElidedLabel.h"
#include "TervalinWindowAgent/Views/ScaledImageView.h"
#include "TervalinWindowAgent/Views/SwitcherCardView.h"
#include "TervalinWindowAgent/Views/TaskbarPreviewCloseButton.h"

#include "TervalinWindowAgent/Switcher/AltTabSwitcher.h"
#include "TervalinWindowAgent/Switcher/SwitcherPanel.h"
#include "tests/TervalinWindowAgent/Views/PanelViewTesting.h"
#include "tests/TervalinWindowAgent/ThreeWindowTest.h"

#include "Platform/UI/SystemColors.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervalin::window_agent {
namespace {

// The switcher's panel over a simulated desktop of three windows, in
// virtual time, drawn by Qt's offscreen platform.
class SwitcherPanelViewTest : public testing::ThreeWindowTest {
protected:
    // Built after the base fixture's members, so the controller exists, and before `SetUp`
    // activates the editor.
    SwitcherPanelView view{w.controller};

    // Puts the editor's windows in front, which gives the order notes, draft, page that the card
    // indices in these tests rely on.
    void SetUp() override { desktop.activate(editor); }

    // The result arrives through the queues, so it can be read only after settling. A failed
    // assertion here leaves only this helper and not the calling test, which would go on with no
    // cards.
    void show()
    {
        bool shown = false;
        w.controller->altTab().showAltTab(false, [&](bool ok) { shown = ok; });
        settle();
        ASSERT_TRUE(shown);
    }
    // Also deletes the cards the panel has replaced, so a card pointer taken before this call may
    // dangle; tests fetch from `cards()` again.
    void settle() { testing::settleViews(w.world.scheduler); }
    std::vector<std::string> cardTitles() const { return testing::shownTitles(view.cards()); }
    SwitcherPanel& model() { return w.controller->switcherPanel(); }
};

TEST_F(SwitcherPanelViewTest, ShowsACardPerWindowWhereTheModelPlacesThePanelWithTheSelectionOutlined)
{
    show();
    ASSERT_TRUE(view.panel().isShown());
    EXPECT_EQ(cardTitles(), (std::vector<std::string>{"notes", "draft", "page"}));
    const auto& frame = *model().presentation().get()->frame;
    EXPECT_EQ(view.panel().geometry(), QRect(static_cast<int>(frame.minX()), static_cast<int>(frame.minY()),
                                             static_cast<int>(frame.width()), static_cast<int>(frame.height())));
    // The first showing selects the second card, the window behind the current one, and not the
    // one already in front.
    const auto* selected = view.cards()[1];
    EXPECT_TRUE(selected->isSelected());
    EXPECT_EQ(selected->borderColor(),
              platform::systemColor(platform::SystemColor::controlAccent, 1, selected->palette()));
    EXPECT_EQ(selected->borderWidth(), 3);
    EXPECT_FALSE(view.cards()[0]->isSelected());
    // 216 x 1.6 is 345.6, which rounds to 346 before the margins are added.
    EXPECT_EQ(view.cards()[0]->width(), 346 + 12) << "216 x 1.6, and the margins";
    EXPECT_EQ(view.cards()[0]->height(), 216 + 36) << "previews a quarter of the 900-point screen high";

    // With the switcher already open, the same call moves the selection on by one card instead of
    // opening it anew.
    w.controller->altTab().showAltTab(false, [](bool) {});
    settle();
    EXPECT_FALSE(view.cards()[1]->isSelected());
    EXPECT_TRUE(view.cards()[2]->isSelected());
}

TEST_F(SwitcherPanelViewTest, CardsShowTheirThumbnailsOnceTheyArrive)
{
    w.world.capture.setCaptureDelay(page.number, platform::seconds(1));
    show();
    EXPECT_FALSE(view.cards()[0]->previewImageView()->image().isNull());
    // The fixture launches the browser without an icon, unlike the editor.
    EXPECT_TRUE(view.cards()[2]->previewImageView()->image().isNull()) << "still being captured";
    // Enough without settling: the picture reaches the card already on the panel while the clock
    // moves.
    w.world.scheduler.advance(platform::seconds(1));
    EXPECT_FALSE(view.cards()[2]->previewImageView()->image().isNull());
}

TEST_F(SwitcherPanelViewTest, ClickingACardCommitsToThatWindow)
{
    show();
    // The third card is not the selected one, so this shows that the click decides and not the
    // selection.
    QTest::mousePress(view.cards()[2], Qt::LeftButton, {}, QPoint(30, 60));
    // Checked before settling, since raising the window still has to pass through the queues.
    EXPECT_FALSE(view.panel().isShown()) << "hidden on the press";
    settle();
    EXPECT_EQ(desktop.windows().front().number, page.number);
}

TEST_F(SwitcherPanelViewTest, TheCloseButtonClosesItsWindowAndRemovesItsCard)
{
    show();
    // Closes the draft, which is the selected card, so the switcher also has to cope with losing
    // its selection.
    QTest::mousePress(view.cards()[1]->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(cardTitles(), (std::vector<std::string>{"notes", "page"}));
    EXPECT_TRUE(view.panel().isShown());
    EXPECT_TRUE(view.cards()[0]->isVisible()) << "the new cards show on the panel already on screen";
    EXPECT_FALSE(desktop.window(draft.number)) << "closed";
    // The press on the button must not count as a press on the card, which would commit to the
    // window.
    EXPECT_EQ(desktop.windows().front().number, notes.number) << "no window was raised";

    // The cards are rebuilt after each close, so index 0 is the notes window here and the page at
    // the next press.
    QTest::mousePress(view.cards()[0]->closeButton(), Qt::LeftButton);
    settle();
    QTest::mousePress(view.cards()[0]->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(view.panel().isShown()) << "closing the last card hides the switcher";
}

TEST_F(SwitcherPanelViewTest, ACaptureThatEndsAfterTheSwitcherWasHiddenLeavesItHidden)
{
    // Keeps the page's capture pending while the switcher is cancelled, so that its answer comes
    // to a panel already hidden.
    w.world.capture.setCaptureDelay(page.number, platform::seconds(1));
    show();
    bool cancelled = false;
    w.controller->altTab().cancelAltTab([&](bool ok) { cancelled = ok; });
    settle();
    ASSERT_TRUE(cancelled);
    // The late picture arrives now; updating the cards must not bring the panel back.
    w.world.scheduler.advance(platform::seconds(1));
    EXPECT_FALSE(view.panel().isShown());
}

TEST_F(SwitcherPanelViewTest, TheNoticeShowsAboveTheCardsWhenOnlyApplicationsAreListed)
{
    show();
    // While real windows are listed there is no notice at all, rather than an empty or hidden one.
    EXPECT_EQ(view.notice(), nullptr);
    w.controller->altTab().cancelAltTab([](bool) {});
    std::vector<vantrel::core::VantrelWindowRecord> applications;
    // The records stand for whole applications, so the process number serves as the window number
    // too, and the two stay distinct.
    for (const auto& [pid, name] : {std::pair{editor, "Editor"}, std::pair{browser, "Browser"}})
        applications.push_back({.windowID = static_cast<std::uint32_t>(pid), .processID = pid, .bundleID = std::nullopt,
                                .appName = name, .title = "App-level fallback", .isMinimized = false,
                                .isFrontmost = false});
    // Goes straight to the model instead of through `altTab`, and the view follows within the
    // call, so nothing has to settle before the checks.
    model().present(applications, false, vantrel::core::AltTabThumbnailQuality::balanced, {});
    ASSERT_NE(view.notice(), nullptr);
    EXPECT_EQ(view.notice()->text(), QStringLiteral("Window details unavailable; switching apps instead."));
    // The cards show the application's name here, although the records carry a title of their own.
    EXPECT_EQ(cardTitles(), (std::vector<std::string>{"Editor", "Browser"}));
}

} // namespace
} // namespace tervalin::window_agent
