// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Timed/Views/QtCaptureHUDPanel.h"

#include "Platform/UI/FloatingPanel.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

// Drives the panel as a real Qt widget against a CaptureHUD that the test keeps a share of. The
// tests change that shared model or the panel's visibility and read the texts back on the next
// line, so the panel has to follow without waiting for a later event. They need a QApplication and
// a primary screen, since the expected positions are measured from its available geometry.
TEST(QtCaptureHUDPanelTest, ShowsTheLiveLineAndStopsOnThePressWithoutTakingFocus)
{
    QtCaptureHUDPanel panel;
    int stops = 0;
    auto hud = std::make_shared<CaptureHUD>(CaptureMode::timelapse, 20, [&] { ++stops; });
    panel.show(hud, std::nullopt);
    const QWidget& window = panel.window();
    EXPECT_TRUE(panel.isShown());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_FALSE(window.isActiveWindow());
    EXPECT_EQ(panel.titleText(), "Timed capture");
    EXPECT_EQ(panel.detailText(), "0 of 20");
    hud->captured.set(1);
    EXPECT_EQ(panel.detailText(), "1 of 20");

    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = window.geometry();
    // QRect::right() is left + width - 1 on both sides, so the two offsets cancel and 18 is the
    // true gap.
    EXPECT_EQ(free.right() - frame.right(), 18);
    EXPECT_EQ(frame.top() - free.top(), 18);

    // The count is checked between press and release: the stop fires on the press, and the release
    // must not fire it again.
    QTest::mousePress(&panel.stopButton(), Qt::LeftButton);
    EXPECT_EQ(stops, 1);
    QTest::mouseRelease(&panel.stopButton(), Qt::LeftButton);
    EXPECT_EQ(stops, 1);
}

TEST(QtCaptureHUDPanelTest, ARecordingShowsItsTimeAndKeepsOutOfItsRegion)
{
    QtCaptureHUDPanel panel;
    auto hud = std::make_shared<CaptureHUD>(CaptureMode::video, 0, [] {});
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    // A region over the whole right half of the monitor.
    const vantrel::core::Rect region(free.center().x(), free.top(), free.width() / 2.0, free.height());
    panel.show(hud, region);
    EXPECT_EQ(panel.titleText(), "Recording");
    EXPECT_EQ(panel.detailText(), "00:00");
    // 3725.4 s drops its fraction and becomes 62 * 60 + 5; minutes run on past 59 instead of
    // turning into hours.
    hud->elapsed.set(3725.4);
    EXPECT_EQ(panel.detailText(), "62:05");
    const QRect frame = panel.window().geometry();
    EXPECT_EQ(frame.left() - free.left(), 18) << "moved to the top left, out of the region";
    EXPECT_EQ(frame.top() - free.top(), 18);
}

TEST(QtCaptureHUDPanelTest, StepsAsideForAStillAndComesBackUnlessOrderedOut)
{
    QtCaptureHUDPanel panel;
    panel.show(std::make_shared<CaptureHUD>(CaptureMode::timelapse, 3, [] {}), std::nullopt);
    EXPECT_TRUE(panel.hideForCapture());
    EXPECT_FALSE(panel.isShown());
    bool offScreen = false;
    panel.whenOffScreen([&offScreen] { offScreen = true; });
    EXPECT_TRUE(offScreen) << "no window manager holds it in a frame";
    EXPECT_FALSE(panel.hideForCapture()) << "nothing more to hide";
    panel.restoreAfterCapture();
    EXPECT_TRUE(panel.isShown());

    EXPECT_TRUE(panel.hideForCapture());
    // orderOut comes while the panel is hidden for a still, so it has to cancel the pending
    // restore as well.
    panel.orderOut();
    panel.restoreAfterCapture();
    EXPECT_FALSE(panel.isShown()) << "a run that ended during the still stays gone";
}

} // namespace
} // namespace tervalin::app
