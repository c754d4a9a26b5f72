// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtStatusBar.h"
#include "Platform/UI/StatusItemIcon.h"

#include "tests/Platform/UI/EventWaiting.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace platform {
namespace {

// Checks the pictures drawn for status items and the behaviour of QtStatusItem on top of
// QSystemTrayIcon. Pictures are judged by counting the pixels that are not fully transparent, so
// no exact rendering is expected. Clicks are simulated by emitting the tray icon's own signal, and
// menus are found among the application's top-level widgets, as the item hands none out.
int paintedPixels(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return painted;
}

TEST(StatusItemIconTest, ATitleIsDrawnIntoTheSquareAndAnEmptyOneDrawsNothing)
{
    const QPixmap clock = statusTitlePixmap(QStringLiteral("Sat 5:32 PM"), 64, Qt::black);
    // Compared in device-independent pixels, so the result holds for any device pixel ratio of the
    // pixmap.
    EXPECT_EQ(clock.deviceIndependentSize().toSize(), QSize(64, 64));
    EXPECT_GT(paintedPixels(clock), 40);
    EXPECT_EQ(paintedPixels(statusTitlePixmap(QStringLiteral("  "), 64, Qt::black)), 0);
    EXPECT_GT(paintedPixels(statusSymbolPixmap("camera.viewfinder", 64, Qt::black)), 40);
}

TEST(QtStatusItemTest, ReportsLeftRightAndMiddleClicksButNotTheDoubleClickAgain)
{
    QtStatusItem item;
    std::vector<StatusItemClick> clicks;
    item.setClickHandler([&](const StatusItemClick& click) { clicks.push_back(click); });
    emit item.trayIcon().activated(QSystemTrayIcon::Trigger);
    // A double click follows the Trigger of its first press, so reporting it too would count one
    // gesture twice. Four signals therefore give three clicks.
    emit item.trayIcon().activated(QSystemTrayIcon::DoubleClick);
    emit item.trayIcon().activated(QSystemTrayIcon::Context);
    emit item.trayIcon().activated(QSystemTrayIcon::MiddleClick);
    ASSERT_EQ(clicks.size(), 3u);
    EXPECT_EQ(clicks[0].button, MouseButton::left);
    EXPECT_EQ(clicks[1].button, MouseButton::right);
    EXPECT_EQ(clicks[2].button, MouseButton::other);
}

TEST(QtStatusItemTest, KeepsItsVisibilityAndShowsItsToolTipAndPicture)
{
    QtStatusItem item;
    item.setToolTip("Tervalin Tray");
    item.setTitle("Sat 5:32 PM");
    EXPECT_EQ(item.trayIcon().toolTip(), QStringLiteral("Tervalin Tray"));
    EXPECT_FALSE(item.trayIcon().icon().isNull());
    EXPECT_TRUE(item.isVisible());
    item.setVisible(false);
    EXPECT_FALSE(item.isVisible());
    EXPECT_FALSE(item.trayIcon().isVisible());
    item.setImage({.symbolName = "camera.viewfinder"});
    // Hidden is a state the item keeps: a new picture must not bring it back into the tray.
    EXPECT_FALSE(item.isVisible());
}

TEST(QtStatusItemTest, APoppedUpMenuRunsTheChosenItemAndGoesAway)
{
    QtStatusItem item;
    int captured = 0;
    item.popUpMenu({"", {MenuItem{.title = "Capture Region", .action = [&] { ++captured; }}}});
    QMenu* shown = nullptr;
    // Searches for a visible menu, since popUpMenu returns nothing to hold on to.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget); menu != nullptr && menu->isVisible())
            shown = menu;
    }
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->actions().size(), 1);
    EXPECT_EQ(shown->actions().front()->text(), QStringLiteral("Capture Region"));
    // A choice comes once the menu has the focus (until then it is held
    // open).
    ASSERT_TRUE(testing::runEventsUntil(
        [&] { return shown->windowHandle() != nullptr && QGuiApplication::focusWindow() == shown->windowHandle(); }));
    shown->actions().front()->trigger();
    shown->close();
    EXPECT_EQ(captured, 1);
    // Deferred deletion normally waits for the event loop, so it is carried out here by hand. The
    // menu pointer may dangle afterwards and is not used again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QMenu*>(widget), nullptr);
}

} // namespace
} // namespace platform
