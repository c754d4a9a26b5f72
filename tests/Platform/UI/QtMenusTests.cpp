// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtMenus.h"

#include "tests/Platform/UI/EventWaiting.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyleOptionMenuItem>
#include <QWindow>

#include <memory>

#include <gtest/gtest.h>

namespace platform {
namespace {

struct KeyCase {
    const char* key;
    KeyModifiers modifiers;
    const char* expected; // QKeySequence's portable text
};

class KeySequenceTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeySequenceTest, MapsTheKeyEquivalentOntoLinuxModifiers)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(keySequenceFor(c.key, c.modifiers).toString(QKeySequence::PortableText).toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeySequenceTest,
                         ::testing::Values(KeyCase{",", commandModifier, "Ctrl+,"},
                                           KeyCase{"/", commandModifier, "Ctrl+/"},
                                           KeyCase{"q", commandModifier, "Ctrl+Q"},
                                           KeyCase{" ", controlModifier | optionModifier, "Meta+Alt+Space"},
                                           KeyCase{"s", commandModifier | shiftModifier, "Ctrl+Shift+S"},
                                           KeyCase{"", commandModifier, ""}));

// What a menu draws for an item: the title, and after a tab the shortcut's
// text, as QMenu hands it to the style.
class DrawnMenu : public QMenu {
public:
    QString drawnText(const QAction* action) const
    {
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        return option.text;
    }
};

// Qt would name the Super key "Meta": the item's own text shows instead,
// and an item without one shows no shortcut rather than Qt's.
TEST(QtMenusTest, ShowsTheItemsShortcutTextAndNeverTheToolkitsName)
{
    DrawnMenu menu;
    QAction* launcher = makeAction(MenuItem{.title = "Open Launcher", .keyEquivalent = " ",
                                            .modifiers = controlModifier | optionModifier,
                                            .shortcutText = "Alt+Super+Space"},
                                   &menu);
    QAction* unnamed = makeAction(
        MenuItem{.title = "Unnamed", .keyEquivalent = " ", .modifiers = controlModifier | optionModifier}, &menu);
    menu.addAction(launcher);
    menu.addAction(unnamed);

    EXPECT_EQ(menu.drawnText(launcher), QStringLiteral("Open Launcher\tAlt+Super+Space"));
    EXPECT_EQ(menu.drawnText(unnamed), QStringLiteral("Unnamed"));
    EXPECT_EQ(launcher->shortcut(), QKeySequence(Qt::META | Qt::ALT | Qt::Key_Space)) << "the shortcut still works";
}

TEST(QtMenusTest, BuildsTheItemsInOrderWithTheirStatesAndActions)
{
    int settings = 0;
    MenuItem settingsItem{.title = "Settings", .keyEquivalent = ",", .modifiers = commandModifier,
                          .action = [&] { ++settings; }};
    MenuItem disabled{.title = "Capture Last Region", .enabled = false, .symbolName = "arrow.clockwise.square"};
    MenuItem checked{.title = "Show Clock", .state = MenuItemState::on};
    MenuItem more{.title = "More", .submenu = {MenuItem{.title = "Inner"}}};
    QMenu* menu = makeMenu({"Tervalin", {settingsItem, MenuItem::separator(), disabled, checked, more}}, nullptr);

    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Settings"));
    EXPECT_EQ(actions[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_FALSE(actions[2]->isEnabled());
    EXPECT_FALSE(actions[2]->icon().isNull());
    EXPECT_TRUE(actions[3]->isChecked());
    EXPECT_FALSE(actions[0]->isCheckable());
    ASSERT_NE(actions[4]->menu(), nullptr);
    EXPECT_EQ(actions[4]->menu()->actions().front()->text(), QStringLiteral("Inner"));

    actions[0]->trigger();
    EXPECT_EQ(settings, 1);
    delete menu;
}

// The application's losing the focus, as Qt carries it out: every open menu
// is closed.
void deactivateApplication()
{
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &deactivate);
}

// A held menu stays open when the application's losing the focus is carried
// out before the menu has had it (a plain one is closed then), and is closed
// by it once the menu has had the focus.
TEST(QtMenusTest, AHeldMenuOutlivesALossOfFocusThatCameBeforeItsOwnFocusOnly)
{
    const Menu items{"", {MenuItem{.title = "Settings"}}};
    const std::unique_ptr<QMenu> plain(makeMenu(items, nullptr));
    plain->popup(QPoint(10, 10));
    ASSERT_TRUE(plain->isVisible());
    deactivateApplication();
    EXPECT_FALSE(plain->isVisible()) << "Qt closes an open menu as the application loses the focus";

    const std::unique_ptr<QMenu> held(makeMenu(items, nullptr));
    holdOpenUntilFocused(*held);
    held->popup(QPoint(10, 10));
    ASSERT_TRUE(held->isVisible());
    deactivateApplication();
    EXPECT_TRUE(held->isVisible()) << "the menu was closed before it had the focus";

    ASSERT_TRUE(testing::runEventsUntil(
        [&] { return held->windowHandle() != nullptr && QGuiApplication::focusWindow() == held->windowHandle(); }));
    deactivateApplication();
    EXPECT_FALSE(held->isVisible()) << "the menu stayed open once it had had the focus";
}

} // namespace
} // namespace platform
