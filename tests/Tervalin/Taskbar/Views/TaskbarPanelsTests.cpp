// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/TaskbarWorld.h"

#include "Tervalin/Taskbar/Views/QtStripPanel.h"
#include "Tervalin/Taskbar/Views/QtTaskbarDesktop.h"
#include "Tervalin/Taskbar/Views/QtTaskbarEventMonitors.h"
#include "Tervalin/Taskbar/Views/QtTrayPanel.h"
#include "Tervalin/Taskbar/Views/TaskbarAppIcons.h"
#include "Tervalin/Taskbar/Views/TaskbarScreenSpace.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

using vantrel::core::Rect;

// Tests the parts that join the taskbar to Qt's screens and windows: the conversion to coordinates
// that count up from the bottom, the naming of screens, the event monitors, and the tray and strip
// panels. The tests run without an X session, so what depends on one is expected to come back
// inactive. Panels are given a frame while hidden, then shown and hidden again, with the frame and
// the window read back on the way.
TEST(TaskbarScreenSpaceTest, TheBottomLeftSpaceCountsUpFromTheDesktopsBottom)
{
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    // QRect's bottom() is the last row inside the rectangle, hence the + 1. On a screen of 1080
    // rows starting at 0 the strip begins at 1080 - 52 = 1028, and its lower edge is 0 in the
    // bottom-left space.
    const QRect strip(primary.x(), primary.bottom() + 1 - 52, primary.width(), 52);
    EXPECT_EQ(fromDevice(strip), Rect(primary.x(), 0, primary.width(), 52));
    EXPECT_EQ(toDevice(fromDevice(strip)), strip);
}

TEST(QtTaskbarDesktopTest, AScreenIsNamedByADecimalNumberOfItsNameAndNoneWithoutOne)
{
    QtTaskbarDesktop desktop(nullptr, nullptr);
    const auto screens = desktop.screens();
    ASSERT_EQ(screens.size(), static_cast<std::size_t>(QGuiApplication::screens().size()));
    const QScreen& primary = *QGuiApplication::primaryScreen();
    // The primary screen comes first in the list.
    EXPECT_EQ(screens.front().displayID, displayIdentifier(primary));
    EXPECT_EQ(screens.front().frame, fromDevice(primary.geometry()));
    if (primary.name().isEmpty()) {
        EXPECT_FALSE(screens.front().displayID.has_value()) << "a screen without a name takes part in nothing";
    } else {
        // The assertion stops the test here, because the next line reads the optional's value.
        ASSERT_TRUE(screens.front().displayID.has_value());
        EXPECT_EQ(screens.front().displayID->find_first_not_of("0123456789"), std::string::npos);
    }
    EXPECT_FALSE(desktop.observeSpaceChanges([] {}).isActive()) << "no desktop switches without the X session";
}

class QtTaskbarEventMonitorsTest : public ::testing::Test {
protected:
    QtTaskbarEventMonitorsTest()
    {
        window.resize(200, 100);
        window.show();
        // An EXPECT, since GoogleTest's ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Declared first, so the window outlives the monitors that listen to it.
    QWidget window;
    QtTaskbarEventMonitors monitors{nullptr, nullptr};
};

TEST_F(QtTaskbarEventMonitorsTest, ALocalMonitorHearsPressesDragsAndScrollsInTheApplicationsWindowsOnce)
{
    std::vector<MonitoredEvent> presses;
    std::vector<MonitoredEvent> all;
    auto pressMonitor =
        monitors.addLocalMonitor(MonitoredEventKinds::buttonDown, [&](const MonitoredEvent& event) { presses.push_back(event); });
    auto everything = monitors.addLocalMonitor(
        MonitoredEventKinds::buttonDown | MonitoredEventKinds::buttonDrag | MonitoredEventKinds::scrollWheel,
        [&](const MonitoredEvent& event) { all.push_back(event); });

    // Qt hands a press to the native window and then to the widget in it. The single press
    // expected below means that this second delivery is not reported as another event.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(window.windowHandle(), QPoint(30, 10));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, QPoint(30, 10));
    // The button is up by now, so this move is no drag. The release is not heard either, as no
    // monitor asked for it.
    QTest::mouseMove(window.windowHandle(), QPoint(40, 10));
    // An angle delta of 120 is one notch of an ordinary wheel.
    QWheelEvent wheel(QPointF(20, 20), QPointF(20, 20), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.windowHandle(), &wheel);

    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].window, panelWindow(window.windowHandle()));
    EXPECT_EQ(all.size(), 3u) << "the press, the move with the button down and the wheel";
}

TEST_F(QtTaskbarEventMonitorsTest, AMonitorMayEndFromItsOwnHandlerAndHearsNothingMore)
{
    int heard = 0;
    // Declared apart from its assignment, because the handler below captures it by reference to
    // cancel it.
    platform::Subscription monitor;
    monitor = monitors.addLocalMonitor(MonitoredEventKinds::buttonDown, [&](const MonitoredEvent&) {
        ++heard;
        // This ends the monitor while its own handler is still running, so the handler must
        // survive until it returns.
        monitor.cancel();
    });
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(monitors.addGlobalMonitor([] {}).isActive()) << "no global monitor without the X session";
}

TEST(QtTrayPanelTest, EveryShowingGetsANewFlyoutWithItsActionsAndThePanelTakesItsFrame)
{
    int made = 0;
    QtTrayPanel tray([&](TrayFlyoutActions actions) -> QWidget* {
        ++made;
        auto* label = new QLabel(QStringLiteral("flyout"));
        QObject::connect(label, &QObject::destroyed, [] {});
        // Calling the action while the flyout is made proves that each flyout was handed the
        // actions: two contents give two calls.
        if (actions.quit)
            actions.quit();
        return label;
    });
    int quits = 0;
    TrayFlyoutActions actions;
    actions.quit = [&] { ++quits; };
    tray.setContent(actions);
    // The pointer turns null when the widget is destroyed. No events run before the check, so the
    // old flyout must be deleted within setContent, not later.
    QPointer<QWidget> first = tray.flyout();
    tray.setContent(actions);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(quits, 2);
    EXPECT_TRUE(first.isNull()) << "the old flyout is gone";
    EXPECT_TRUE(tray.widget().isAncestorOf(tray.flyout()));

    const Rect frame(100, 60, 380, 560);
    // The frame is set and read back while the panel is hidden, so it does not depend on the panel
    // being shown.
    tray.setFrame(frame);
    EXPECT_EQ(tray.frame(), frame);
    EXPECT_FALSE(tray.isVisible());
    tray.orderFront();
    EXPECT_TRUE(tray.isVisible());
    EXPECT_EQ(tray.widget().windowTitle(), QStringLiteral("Tervalin Tray Panel"));
    EXPECT_EQ(tray.window(), panelWindow(tray.widget().windowHandle()));
    tray.orderOut();
    EXPECT_FALSE(tray.isVisible());
}

TEST(QtStripPanelTest, AStripPanelHoldsTheStripViewAtItsFrameWithoutReservingAnythingOffX11)
{
    // The world and the icons come before the panel, which is built from them, and so are
    // destroyed after it.
    testing::TaskbarWorld world;
    TaskbarAppIcons icons{QImage(), QImage()};
    QtStripPanel panel(TaskbarStripViewSources{*world.model, *world.taskbar, world.app.scheduler.mainQueue(),
                                               world.app.center, icons, QImage()},
                       StripPanelActions{[] {}, [] {}}, "1", nullptr);
    EXPECT_EQ(panel.widget().windowTitle(), QStringLiteral("Tervalin Taskbar"));
    EXPECT_FALSE(panel.isVisible());
    const Rect frame(0, 0, 640, 52);
    panel.setFrame(frame);
    panel.orderFront();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.frame(), frame);
    // The view fills the whole panel, with no margin taken from the frame.
    EXPECT_EQ(panel.view().size(), QSize(640, 52));
    EXPECT_EQ(panel.window(), panelWindow(panel.widget().windowHandle()));
    panel.orderOut();
    EXPECT_FALSE(panel.isVisible());
}

} // namespace
} // namespace tervalin::app
