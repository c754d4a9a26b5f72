// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/SettingRow.h"
#include "VantrelDesign/ToggleSwitch.h"

#include "tests/Platform/UI/EventWaiting.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vantrel::design {
namespace {

using platform::testing::runEventsUntil;

// The spy records each toggled signal with its arguments: toggled[0][0] is the value reported by
// the first click, toggled[1][0] that of the second.
TEST(ToggleSwitchTest, AClickFlipsTheValueAndReportsIt)
{
    ToggleSwitch toggle(QStringLiteral("Show clock"), false);
    toggle.show();
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);

    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isChecked());
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_FALSE(toggle.isChecked());

    // Exactly two signals for two clicks, so a value reported twice fails. It is an ASSERT because
    // the lines below index into the list.
    ASSERT_EQ(toggled.size(), 2);
    EXPECT_TRUE(toggled[0][0].toBool());
    EXPECT_FALSE(toggled[1][0].toBool());
}

// Starts from on, so that flipping to off is covered by the keyboard as well.
TEST(ToggleSwitchTest, TheSpaceKeyFlipsItToo)
{
    ToggleSwitch toggle(QStringLiteral("Show clock"), true);
    toggle.show();
    toggle.setFocus();
    QTest::keyClick(&toggle, Qt::Key_Space);
    EXPECT_FALSE(toggle.isChecked());
}

TEST(ToggleSwitchTest, ALabelledSwitchIsAnnouncedByItsLabelWhateverItsValue)
{
    ToggleSwitch toggle(QStringLiteral("Show clock"), false);
    toggle.show();
    EXPECT_EQ(toggle.accessibleName(), QStringLiteral("Show clock"));
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(toggle.accessibleName(), QStringLiteral("Show clock"));
}

// Without a label the value is the one thing left to announce, so the name has to be renewed on
// each change, by a click as well as by setChecked().
TEST(ToggleSwitchTest, AnUnlabelledSwitchIsAnnouncedByItsValue)
{
    ToggleSwitch toggle(QString(), false);
    toggle.show();
    EXPECT_EQ(toggle.accessibleName(), QStringLiteral("Off"));
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(toggle.accessibleName(), QStringLiteral("On"));
    toggle.setChecked(false);
    EXPECT_EQ(toggle.accessibleName(), QStringLiteral("Off"));
}

// What a screen reader is told: the switch's name and its value, through
// Qt's accessibility interface, after the switch was flipped by a click and
// set from outside.
TEST(ToggleSwitchTest, ASwitchInARowIsNamedByTheRowOrItsCallerAndToldItsValue)
{
    struct Case {
        const char* given; // the caller's accessible name, or none
        const char* expected;
    };
    for (const Case& each : {Case{nullptr, "Group windows"}, Case{"Manage pointer & scroll", "Manage pointer & scroll"}}) {
        SCOPED_TRACE(each.expected);
        // A fresh switch for each case. The row takes it over as a child, so the test does not
        // delete it.
        auto* toggle = new ToggleSwitch(QString(), false);
        if (each.given)
            toggle->setAccessibleName(QString::fromUtf8(each.given));
        SettingRow row(QStringLiteral("Group windows"), std::nullopt, std::nullopt, toggle);
        row.show();
        // Qt keeps this interface and owns it, so it must not be deleted here. It is asked for
        // after the row is built, when the name has been settled.
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(toggle);
        ASSERT_NE(spoken, nullptr);
        // Reads both texts anew at each call, so the checks below see the current value. In a row
        // the name stays the same and the value moves to the description.
        const auto told = [&] {
            return std::pair(spoken->text(QAccessible::Name), spoken->text(QAccessible::Description));
        };
        EXPECT_EQ(told(), std::pair(QString::fromUtf8(each.expected), QStringLiteral("Off")));
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_EQ(told(), std::pair(QString::fromUtf8(each.expected), QStringLiteral("On")));
        EXPECT_TRUE(spoken->state().checked);
        toggle->setChecked(false);
        EXPECT_EQ(told(), std::pair(QString::fromUtf8(each.expected), QStringLiteral("Off")));
    }
}

TEST(ToggleSwitchTest, AClickMovesTheKnobWithTheSpringWhileAValueSetFromOutsideShowsAtOnce)
{
    ToggleSwitch toggle(QString(), false);
    toggle.show();
    QTest::mouseClick(&toggle, Qt::LeftButton);
    // No events have run since the click, so the knob is still near its old place although the
    // switch already counts as checked.
    EXPECT_LT(toggle.knobPosition(), 0.5);
    qreal furthest = 0;
    // Lets the animation run while noting the furthest position seen. The comparison is exact: the
    // spring has to end on 1.0 itself, not just close to it.
    EXPECT_TRUE(runEventsUntil([&] {
        furthest = std::max(furthest, toggle.knobPosition());
        return toggle.knobPosition() == 1.0;
    }));
    EXPECT_GT(furthest, 0.5);

    toggle.setChecked(false);
    // Checked without running events in between, so a knob that was still travelling would fail.
    EXPECT_EQ(toggle.knobPosition(), 0.0);
}

} // namespace
} // namespace vantrel::design
