#include "VantrelDesign/ToggleSwitch.h"

#include "tests/Platform/UI/EventWaiting.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vantrel::design {
namespace {

using platform::testing::runEventsUntil;

TEST(ToggleSwitchTest, AClickFlipsTheValueAndReportsIt)
{
    ToggleSwitch toggle(QStringLiteral("Show clock"), false);
    toggle.show();
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);

    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isChecked());
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_FALSE(toggle.isChecked());

    ASSERT_EQ(toggled.size(), 2);
    EXPECT_TRUE(toggled[0][0].toBool());
    EXPECT_FALSE(toggled[1][0].toBool());
}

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

TEST(ToggleSwitchTest, AClickMovesTheKnobWithTheSpringWhileAValueSetFromOutsideShowsAtOnce)
{
    ToggleSwitch toggle(QString(), false);
    toggle.show();
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_LT(toggle.knobPosition(), 0.5);
    qreal furthest = 0;
    EXPECT_TRUE(runEventsUntil([&] {
        furthest = std::max(furthest, toggle.knobPosition());
        return toggle.knobPosition() == 1.0;
    }));
    EXPECT_GT(furthest, 0.5);

    toggle.setChecked(false);
    EXPECT_EQ(toggle.knobPosition(), 0.0);
}

} // namespace
} // namespace vantrel::design
