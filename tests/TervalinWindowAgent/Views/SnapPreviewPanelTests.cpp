// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Views/SnapPreviewPanel.h"

#include <QImage>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace tervalin::window_agent {
namespace {

using vantrel::core::Rect;
using vantrel::core::SnapRegion;
using vantrel::core::SnapZone;

// On a primary display 900 points high.
constexpr platform::DesktopSpace desktop{900};

TEST(SnapPreviewPanel, FollowsTheOutlineAndReusesOnePanelThatLetsEveryClickThrough)
{
    SnapPreviewOutline outline;
    SnapPreviewPanel view(outline);
    // The panel is made at the first outline, so the pointer is null until then and callers have
    // to check it.
    EXPECT_EQ(view.panel(), nullptr);

    outline.show({"1", SnapRegion::leftHalf}, Rect{0, 52, 720, 823}, desktop);
    auto* panel = view.panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    EXPECT_TRUE(panel->isShown());
    // The outline's rectangle counts upwards from the bottom of the display and Qt counts
    // downwards from the top, so the top edge is 900 - 52 - 823 = 25.
    EXPECT_EQ(panel->geometry(), QRect(0, 25, 720, 823));
    // The window flag makes the whole window transparent for input at the window system, and the
    // attribute does the same for mouse events inside Qt. Without them the preview would take the
    // events of the drag it illustrates.
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Moved to another zone, then hidden and shown again: the same panel.
    outline.show({"1", SnapRegion::topMaximize}, Rect{0, 52, 1440, 823}, desktop);
    // Read through the pointer taken at the first outline, so a panel replaced on the move would
    // show up here.
    EXPECT_EQ(panel->geometry(), QRect(0, 25, 1440, 823));
    outline.hide();
    EXPECT_FALSE(panel->isShown());
    outline.show({"1", SnapRegion::rightHalf}, Rect{720, 52, 720, 823}, desktop);
    EXPECT_EQ(view.panel(), panel);
    EXPECT_TRUE(panel->isShown());
    EXPECT_EQ(panel->geometry(), QRect(720, 25, 720, 823));
}

TEST(SnapPreviewPanel, DrawsAFaintAccentInsideAStrongAccentEdge)
{
    SnapPreviewOutline outline;
    SnapPreviewPanel view(outline);
    outline.show({"1", SnapRegion::leftHalf}, Rect{0, 500, 200, 300}, desktop);
    ASSERT_NE(view.panel(), nullptr);

    QImage image(view.panel()->size(), QImage::Format_ARGB32_Premultiplied);
    // Starts clear, so the alpha values read below are the panel's own.
    image.fill(Qt::transparent);
    view.panel()->render(&image);
    const QColor accent = view.panel()->palette().color(QPalette::Highlight);
    // The panel is 200 by 300, so this is its middle, and the next sample, one pixel below the top
    // edge, lies within the border.
    const QColor inside = image.pixelColor(100, 150);
    const QColor edge = image.pixelColor(100, 1);
    EXPECT_NEAR(inside.alphaF(), SnapPreviewPanel::fillAlpha, 0.02);
    EXPECT_NEAR(edge.alphaF(), SnapPreviewPanel::borderAlpha, 0.05);
    // `pixelColor` takes the premultiplication out again, so a translucent edge can be compared
    // with the opaque accent; the tolerance absorbs the rounding.
    EXPECT_NEAR(edge.redF(), accent.redF(), 0.02);
    EXPECT_NEAR(edge.blueF(), accent.blueF(), 0.02);
    // The rounded corner leaves the very corner clear.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

} // namespace
} // namespace tervalin::window_agent
