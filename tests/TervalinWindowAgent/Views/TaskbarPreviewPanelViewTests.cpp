// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Views/TaskbarPreviewPanelView.h"

#include "TervalinWindowAgent/Views/ElidedLabel.h"
#include "TervalinWindowAgent/Views/ScaledImageView.h"
#include "TervalinWindowAgent/Views/TaskbarPreviewCard.h"
#include "TervalinWindowAgent/Views/TaskbarPreviewCloseButton.h"

#include "TervalinWindowAgent/Preview/TaskbarPreview.h"
#include "tests/TervalinWindowAgent/Views/PanelViewTesting.h"
#include "tests/TervalinWindowAgent/WindowAgentTestWorld.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervalin::window_agent {
namespace {

// The hover preview of the editor's two windows over a simulated desktop,
// in virtual time, drawn by Qt's offscreen platform; the pointer rests on
// the strip 300 points from the left.
class TaskbarPreviewPanelViewTest : public ::testing::Test {
protected:
    // Members are built in the order written and destroyed in reverse: `desktop` and `view` both
    // depend on `w`, so it has to come first.
    testing::ControllerWorld w;
    platform::SimDesktop& desktop = w.world.desktop;
    pid_t editor = desktop.launch({.bundleIdentifier = "org.example.Editor", .localizedName = "Editor"});
    platform::SimDesktopWindow draft = desktop.openWindow(editor, {.title = "draft"});
    // Opened after "draft", so it lies in front and heads the cards.
    platform::SimDesktopWindow notes = desktop.openWindow(editor, {.title = "notes"});
    TaskbarPreviewPanelView view{w.controller};

    void SetUp() override
    {
        desktop.displays().setScreens({{.id = 1, .frame = {0, 0, 1440, 900}, .visibleFrame = {0, 0, 1440, 875}}});
        desktop.activate(editor);
        // 880 lies in the 25 points between the end of the visible frame (875) and that of the
        // screen (900).
        w.world.input.warp({300, 880});
    }

    // Lists the windows as an action, asks for a preview of them all and lets the queues settle.
    // The list must not be empty, since the request is made for its first record. `shown` starts
    // empty, so a reply that never comes fails the check just as a refusal does. A failed check
    // leaves only this helper; the calling test goes on.
    void show()
    {
        std::vector<vantrel::core::VantrelWindowRecord> group;
        for (const auto& entry : w.inAction([this] { return w.controller->currentInventory(true); }))
            group.push_back(entry);
        std::optional<bool> shown;
        model().showTaskbarPreview(vantrel::core::TaskbarPreviewRequest(group[0], group),
                                   [&](bool ok) { shown = ok; });
        settle();
        ASSERT_EQ(shown, true);
    }
    void settle() { testing::settleViews(w.world.scheduler); }
    std::vector<std::string> cardTitles() const { return testing::shownTitles(view.cards()); }
    TaskbarPreview& model() { return w.controller->taskbarPreview(); }
};

TEST_F(TaskbarPreviewPanelViewTest, DrawsTheCardsWhereTheModelPlacesThePanelWithTheirPictures)
{
    show();
    ASSERT_TRUE(view.panel().isShown());
    EXPECT_EQ(cardTitles(), (std::vector<std::string>{"notes", "draft"}));
    const auto& frame = model().presentation().get()->frame;
    EXPECT_EQ(view.panel().geometry(), QRect(static_cast<int>(frame.minX()), static_cast<int>(frame.minY()),
                                             static_cast<int>(frame.width()), static_cast<int>(frame.height())));
    EXPECT_EQ(view.cards()[0]->width(), 173) << "widened for the 800 x 600 window's picture";
    EXPECT_EQ(view.cards()[0]->height(), 158);
    EXPECT_FALSE(view.cards()[0]->previewImageView()->image().isNull());
}

TEST_F(TaskbarPreviewPanelViewTest, APressOnACardBringsItsWindowForwardAndTheCloseButtonClosesOnlyItsWindow)
{
    show();
    // cards()[1] is "draft". No release follows, so the press alone has to close the window.
    QTest::mousePress(view.cards()[1]->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(cardTitles(), (std::vector<std::string>{"notes"}));
    EXPECT_FALSE(desktop.window(draft.number));
    EXPECT_TRUE(view.panel().isShown());

    desktop.openWindow(editor, {.title = "todo"});
    desktop.raiseWindow(notes.number);
    show();
    QTest::mousePress(view.cards()[1], Qt::LeftButton, {}, QPoint(40, 80));
    // Checked before settle(): the panel has to go within the press itself, while bringing the
    // window forward may wait for the queues.
    EXPECT_FALSE(view.panel().isShown()) << "hidden on the press";
    settle();
    EXPECT_EQ(desktop.windows().front().title, "todo");
}

TEST_F(TaskbarPreviewPanelViewTest, ThePointerOverThePanelKeepsThePreviewUp)
{
    show();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&view.panel(), &enter);
    // Away from the strip: from here on it is the enter event that has to keep the preview up
    // through the next second.
    w.world.input.warp({1000, 200});
    w.world.scheduler.advance(platform::seconds(1));
    EXPECT_TRUE(view.panel().isShown());

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view.panel(), &leave);
    // The pointer is still at (1000, 200), off the strip, so once the panel is left a second is
    // enough for it to hide.
    w.world.scheduler.advance(platform::seconds(1));
    EXPECT_FALSE(view.panel().isShown());
}

} // namespace
} // namespace tervalin::window_agent
