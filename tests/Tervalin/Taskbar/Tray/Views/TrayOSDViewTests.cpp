// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/Views/QtTrayOSDPanel.h"
#include "Tervalin/Taskbar/Tray/Views/TrayOSDView.h"

#include <QImage>

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using vantrel::core::TrayOSDStyle;

// Checks the on-screen display in two layers: the card by its texts and by the pixels it paints,
// and the panel around it by its window flags, position and opacity. The card is rendered into an
// image without being shown, while the panel is really put on screen and taken off again.
TEST(TrayOSDViewTest, DrawsTheKindsCardWithSevenOfTenSegmentsLit)
{
    TrayOSDView card;
    EXPECT_EQ(card.size(), QSize(318, 92));
    card.setCard(TrayOSDKind::brightness, TrayOSDStyle::windows);
    EXPECT_EQ(card.title(), "Brightness");
    EXPECT_EQ(card.symbolName(), "sun.max.fill");
    EXPECT_EQ(card.segmentHeight(), 10);
    card.setCard(TrayOSDKind::volume, TrayOSDStyle::compact);
    EXPECT_EQ(card.title(), "Volume");
    EXPECT_EQ(card.symbolName(), "speaker.wave.2.fill");
    EXPECT_EQ(card.segmentHeight(), 8) << "compact differs only in the segments' height";

    QImage picture(card.size(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    card.render(&picture);
    // The segments share the row right of the 42 pt icon square: the first
    // seven in the accent, the last three faint.
    const int segmentsLeft = 18 + 42 + 14;
    // The left edge is 74, so (318 - 18 - 74 - 36) / 10 gives segments 19 wide with nine gaps of
    // 4. The sampled centres start at x = 83 and step by 23, up to 290.
    const double segmentWidth = (318 - 18 - segmentsLeft - 4 * 9) / 10.0;
    int litCount = 0;
    for (int index = 0; index < 10; ++index) {
        const int x = static_cast<int>(segmentsLeft + index * (segmentWidth + 4) + segmentWidth / 2);
        int row = -1;
        for (int y = 46; y < 92 && row < 0; ++y) {
            // Strong blue with little red marks the accent. Untouched pixels are transparent with
            // blue 0, so they cannot count as lit.
            if (picture.pixelColor(x, y).blue() > 200 && picture.pixelColor(x, y).red() < 120)
                row = y;
        }
        if (row >= 0)
            ++litCount;
    }
    EXPECT_EQ(litCount, 7);
}

TEST(QtTrayOSDPanelTest, NeverTakesTheFocusAndFadesThroughItsOpacity)
{
    QtTrayOSDPanel panel;
    const Qt::WindowFlags flags = panel.view().windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(panel.view().testAttribute(Qt::WA_ShowWithoutActivating));
    panel.setCard(TrayOSDKind::volume, TrayOSDStyle::windows);
    panel.setFrame({561, 698, 318, 92});
    // Opacity is set to 0 before showing, so a fade can start from nothing; the panel counts as
    // visible even then.
    panel.setAlpha(0);
    panel.orderFront();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.view().pos(), QPoint(561, 698));
    EXPECT_DOUBLE_EQ(panel.alpha(), 0);
    panel.setAlpha(1);
    EXPECT_DOUBLE_EQ(panel.alpha(), 1);
    EXPECT_FALSE(panel.view().isActiveWindow());
    panel.orderOut();
    EXPECT_FALSE(panel.isVisible());
}

} // namespace
} // namespace tervalin::app
