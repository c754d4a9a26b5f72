// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/Popover.h"

#include "tests/Platform/UI/EventWaiting.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace platform {
namespace {

using namespace std::chrono_literals;

// Checks where a popover lands beside its anchor and what closes it. The placement cases pass
// plain rectangles to a static calculation, so they show no window. The other tests share a
// fixture that shows a second window first, then opens the popover and waits until it is active,
// because the clicks, keys and window changes that follow are judged from that state.
struct PlacementCase {
    const char* name;
    QRect anchor;
    QRect expected;
};

class PopoverPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PopoverPlacementTest, CentresBelowTheAnchorOnTheScreen)
{
    const QRect available(0, 0, 1000, 700);
    EXPECT_EQ(Popover::placement(GetParam().anchor, QSize(380, 300), available), GetParam().expected);
}

// The x values follow QRect's integer centre, which rounds down: an anchor at 400 and 24 wide
// centres on 411, and 411 - 190 = 221. At 970 the centred popover would end past 1000, so x is
// 1000 - 380 = 620. An anchor ending at 700 leaves no room below, so y is 676 - 4 - 300 = 372.
INSTANTIATE_TEST_SUITE_P(
    Anchors, PopoverPlacementTest,
    ::testing::Values(PlacementCase{"below", QRect(400, 0, 24, 24), QRect(221, 28, 380, 300)},
                      PlacementCase{"keptOnTheRight", QRect(970, 0, 24, 24), QRect(620, 28, 380, 300)},
                      PlacementCase{"keptOnTheLeft", QRect(0, 0, 24, 24), QRect(0, 28, 380, 300)},
                      PlacementCase{"aboveABottomTray", QRect(400, 676, 24, 24), QRect(221, 372, 380, 300)}),
    [](const ::testing::TestParamInfo<PlacementCase>& tested) { return std::string(tested.param.name); });

class PopoverTest : public ::testing::Test {
protected:
    PopoverTest()
    {
        popover.setContentWidget(new QLabel(QStringLiteral("Flyout")));
        popover.resize(200, 100);
        other.resize(100, 100);
        other.show();
    }

    void open()
    {
        popover.showRelativeTo(QRect(300, 0, 24, 24));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&popover));
    }

    Popover popover;
    QWidget other;
};

TEST_F(PopoverTest, AClickElsewhereInTheApplicationClosesItAndAClickInsideDoesNot)
{
    open();
    QSignalSpy closed(&popover, &Popover::closed);
    QTest::mouseClick(popover.contentWidget(), Qt::LeftButton);
    EXPECT_TRUE(popover.isShown());
    // The ten seconds are far longer than the test takes, so the answer depends on whether a
    // dismissal happened and not on how fast the machine is.
    EXPECT_FALSE(popover.wasDismissedWithin(10s));

    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(closed.size(), 1);
    EXPECT_TRUE(popover.wasDismissedWithin(10s));
}

TEST_F(PopoverTest, EscapeClosesIt)
{
    open();
    QTest::keyClick(&popover, Qt::Key_Escape);
    EXPECT_FALSE(popover.isShown());
}

TEST_F(PopoverTest, TurningToAnotherWindowClosesIt)
{
    open();
    other.activateWindow();
    // Activation changes come back through the window system as events, so the result has to be
    // waited for instead of read at once.
    EXPECT_TRUE(testing::runEventsUntil([&] { return !popover.isShown(); }));
}

TEST_F(PopoverTest, ItsMonitorsEndWhenItIsClosed)
{
    open();
    popover.close();
    // A close the program asks for itself does not count as a dismissal, unlike the click
    // elsewhere above.
    EXPECT_FALSE(popover.wasDismissedWithin(10s));
    // A later click elsewhere finds no monitor and leaves the closed state.
    QTest::mouseClick(&other, Qt::LeftButton);
    EXPECT_FALSE(popover.wasDismissedWithin(10s));
}

} // namespace
} // namespace platform
