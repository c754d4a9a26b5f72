// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Views/SnapAssistPanelView.h"
#include "TervalinWindowAgent/Views/SnapLayoutsPanelView.h"

#include "TervalinWindowAgent/Views/ElidedLabel.h"
#include "TervalinWindowAgent/Views/ScaledImageView.h"
#include "TervalinWindowAgent/Views/SnapAssistCard.h"
#include "TervalinWindowAgent/Views/SnapLayoutButton.h"

#include "TervalinWindowAgent/Snapping/SnapLayouts.h"
#include "TervalinWindowAgent/Snapping/WindowSnapping.h"
#include "tests/TervalinWindowAgent/Snapping/SnappingTestDesktop.h"
#include "tests/TervalinWindowAgent/Views/PanelViewTesting.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervalin::window_agent {
namespace {

using vantrel::core::Rect;

// Snap Layouts and Snap Assist over the snapping desktop with a browser
// window beside the editor's, drawn by Qt's offscreen platform.
struct SnapPanelsDesk : testing::SnappingDesktop {
    // Declared before `page`, which is opened for this process: members are initialised in the
    // order of their declaration.
    pid_t browser = desktop.launch({.bundleIdentifier = "org.example.Browser", .localizedName = "Browser"});
    platform::SimDesktopWindow page = desktop.openWindow(browser, {.title = "page", .frame = {{200, 150}, {700, 500}}});
    // Both views exist before a test shows anything, so they have to follow the controller's
    // models from then on.
    SnapLayoutsPanelView layouts{controller};
    SnapAssistPanelView assist{controller};

    SnapPanelsDesk()
    {
        // Snapping acts on the focused window, so the editor has to be active before a test asks
        // for a layout or a snap.
        desktop.activate(editor);
        place({300, 200, 800, 600});
    }

    void settle() { testing::settleViews(world.scheduler); }
};

TEST(SnapPanelViews, SnapLayoutsDrawsItsTwelveButtonsWhereTheModelSaysAndAButtonSnapsTheWindow)
{
    SnapPanelsDesk desk;
    desk.controller->snapLayouts().showSnapLayouts([](bool) {});
    desk.settle();
    ASSERT_TRUE(desk.layouts.panel().isShown());
    // Centred on the editor's window: 513 + 374 / 2 is 700, and so is 300 + 800 / 2.
    EXPECT_EQ(desk.layouts.panel().geometry(), QRect(513, 112, 374, 260));
    EXPECT_EQ(desk.layouts.title()->text(), "Snap Layouts");
    std::vector<std::string> titles;
    for (const auto* button : desk.layouts.buttons())
        titles.push_back(button->title().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"Left 1/2", "Right 1/2", "Max", "Left 1/3", "Center", "Right 1/3",
                                                "Left 2/3", "Right 2/3", "Top L", "Top R", "Bot L", "Bot R"}));
    // Index 7 is "Right 2/3" in the order checked above, and index 6 is its neighbour "Left 2/3".
    const auto* rightTwoThirds = desk.layouts.buttons()[7];
    EXPECT_EQ(rightTwoThirds->height(), SnapLayoutButton::buttonHeight);
    EXPECT_EQ(rightTwoThirds->width(), desk.layouts.buttons()[6]->width()) << "equal shares of the row";

    QTest::mousePress(desk.layouts.buttons()[7], Qt::LeftButton);
    // Checked before settling, since the panel must go at once while the snap itself still waits
    // in the queues.
    EXPECT_FALSE(desk.layouts.panel().isShown()) << "hidden on the press";
    desk.settle();
    // The screen is 1440 wide, so two thirds are 960 and the right-hand part starts at 480.
    EXPECT_EQ(desk.frame(), (Rect{480, 52, 960, 823}));
}

TEST(SnapPanelViews, SnapAssistDrawsACardPerOfferedWindowAndACardSnapsItsWindowIntoTheEmptyHalf)
{
    SnapPanelsDesk desk;
    // Snapping the editor's window to the left half leaves the right half empty, and that is what
    // brings up Snap Assist.
    ASSERT_TRUE(desk.inAction([&] {
        return desk.controller->snapping().snapFocusedWindow(vantrel::core::SnapTilingDirection::left, false);
    }));
    desk.settle();
    ASSERT_TRUE(desk.assist.panel().isShown());
    EXPECT_EQ(desk.assist.title()->text(), "Snap Assist");
    // Only the browser's window is offered; the one just snapped is not.
    ASSERT_EQ(desk.assist.cards().size(), 1u);
    const auto* card = desk.assist.cards()[0];
    EXPECT_EQ(card->titleLabel()->text(), "page");
    EXPECT_EQ(card->size(), QSize(SnapAssistCard::cardWidth, SnapAssistCard::cardHeight));
    EXPECT_FALSE(card->previewImageView()->image().isNull());
    // Centred in the empty right half, which runs from 720 to 1440: 970 + 220 / 2 is 1080, its
    // middle.
    EXPECT_EQ(desk.assist.panel().geometry(), QRect(970, 342, 220, 190));

    QTest::mousePress(desk.assist.cards()[0], Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_FALSE(desk.assist.panel().isShown());
    desk.settle();
    // The page takes the free half whole, whatever its former size of 700 by 500.
    EXPECT_EQ(desk.frameOf(desk.page.number), (Rect{720, 52, 720, 823}));
    // The chosen window also comes to the front, ahead of the editor's.
    EXPECT_EQ(desk.desktop.windows().front().number, desk.page.number);
}

} // namespace
} // namespace tervalin::window_agent
