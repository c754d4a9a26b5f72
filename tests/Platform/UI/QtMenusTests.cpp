// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtMenus.h"

#include <QAction>
#include <QMenu>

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

} // namespace
} // namespace platform
