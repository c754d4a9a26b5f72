// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Views/QtToastPanel.h"

#include "Platform/UI/FloatingPanel.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

// Shows a toast on the real widget window and checks that it takes neither clicks nor focus, sits
// centred at a fixed distance from the bottom, and can be shown again with another text before it
// is hidden.
TEST(QtToastPanelTest, LetsInputThroughAndSitsCentredAboveTheBottomOfTheScreen)
{
    QtToastPanel toast;
    toast.orderFront("Saved to Desktop", "checkmark.circle.fill");
    const QWidget& window = toast.window();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_FALSE(window.isActiveWindow());

    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = window.geometry();
    EXPECT_NEAR(frame.center().x(), free.center().x(), 1);
    // Both bottoms are the last row inside their rectangle, so each gets 1 added before the gap
    // between the two edges is taken.
    EXPECT_EQ(free.bottom() + 1 - frame.bottom() - 1, QtToastPanel::distanceAboveBottom);
    const int shortWidth = frame.width();

    // A long message widens the panel, which stays centred.
    toast.orderFront("Saved to a folder with a very long name indeed, longer than most", "checkmark.circle.fill");
    // The panel is still up from the first message, so it has to be resized and moved in place.
    EXPECT_GT(window.width(), shortWidth);
    EXPECT_NEAR(window.geometry().center().x(), free.center().x(), 1);

    toast.orderOut();
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace tervalin::app
