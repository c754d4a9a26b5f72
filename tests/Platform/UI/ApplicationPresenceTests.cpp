// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtApplicationPresence.h"

#include "Platform/Foundation/Scheduler/sim/VirtualScheduler.h"

#include "tests/Platform/UI/EventWaiting.h"

#include <QMenu>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace platform {
namespace {

// Checks how the application's activation policy and main menu reach its windows. A policy change
// must apply to windows already open as well as to later ones, and the menu's key equivalents must
// work in each window, whether it was shown before or after the menu was set. The virtual
// scheduler behind the presence's queue is never advanced by these tests, so the checks rely on
// what the calls do by themselves.
TEST(QtApplicationPresenceTest, AccessoryWindowsStayOutOfTheTaskbarUntilTheApplicationTurnsRegular)
{
    VirtualScheduler scheduler;
    QtApplicationPresence presence(scheduler.makeSerialQueue("presence"));
    QWidget settings;
    settings.show();
    EXPECT_TRUE(QtApplicationPresence::skipsTaskbar(settings));

    presence.setActivationPolicy(ActivationPolicy::regular);
    EXPECT_FALSE(QtApplicationPresence::skipsTaskbar(settings));
    QWidget taskManager;
    taskManager.show();
    EXPECT_FALSE(QtApplicationPresence::skipsTaskbar(taskManager));

    presence.setActivationPolicy(ActivationPolicy::accessory);
    EXPECT_TRUE(QtApplicationPresence::skipsTaskbar(settings));
    EXPECT_TRUE(QtApplicationPresence::skipsTaskbar(taskManager));

    // The policy is accessory here, yet a popup menu does not get the mark that ordinary windows
    // get.
    QMenu popup;
    popup.addAction(QStringLiteral("x"));
    popup.popup(QPoint(0, 0));
    EXPECT_FALSE(QtApplicationPresence::skipsTaskbar(popup));
}

TEST(QtApplicationPresenceTest, TheMainMenusShortcutsWorkInEveryWindowOfTheApplication)
{
    VirtualScheduler scheduler;
    QtApplicationPresence presence(scheduler.makeSerialQueue("presence"));
    // Shown before the menu is set, while late comes after it, so both ways of getting the
    // shortcuts are covered.
    QWidget early;
    early.show();
    int settings = 0;
    int launcher = 0;
    presence.setMainMenu({Menu{"Tervalin",
                               {MenuItem{.title = "Settings", .keyEquivalent = ",", .modifiers = commandModifier,
                                         .action = [&] { ++settings; }},
                                MenuItem{.title = "How Tervalin Is Updated…"}}},
                          Menu{"Tervalin",
                               {MenuItem{.title = "Open Launcher", .keyEquivalent = " ",
                                         .modifiers = controlModifier | optionModifier,
                                         .action = [&] { ++launcher; }}}}});
    QWidget late;
    late.show();

    for (QWidget* window : {&early, &late}) {
        // Shortcuts go to the active window, so the keys must wait until activation has really
        // happened.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The menu's command modifier is Ctrl on this keyboard, and control with option is Meta
        // with Alt.
        QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Space, Qt::MetaModifier | Qt::AltModifier);
    }
    // One press in each of two windows gives 2; a shortcut that fired twice or in one window only
    // would give another count.
    EXPECT_EQ(settings, 2);
    EXPECT_EQ(launcher, 2);
    // Only the commands with a key are window actions.
    EXPECT_EQ(late.actions().size(), 2);

    // An empty menu must also take the old actions away from windows that are already open.
    presence.setMainMenu({});
    EXPECT_TRUE(late.actions().isEmpty());
}

} // namespace
} // namespace platform
