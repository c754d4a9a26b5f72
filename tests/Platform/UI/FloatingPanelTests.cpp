// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/FloatingPanel.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

// A control that acts on the press, as the panels' controls do.
class PressTarget : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

class FloatingPanelTest : public ::testing::Test {
protected:
    FloatingPanelTest()
    {
        auto* layout = new QVBoxLayout(&panel);
        layout->addWidget(target);
        panel.setGeometry(300, 200, 240, 120);
    }

    FloatingPanel panel;
    PressTarget* target = new PressTarget;
};

TEST_F(FloatingPanelTest, IsAFramelessToolAboveOtherWindowsThatTakesNoFocus)
{
    const Qt::WindowFlags flags = panel.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    for (const Qt::WindowType flag : {Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowDoesNotAcceptFocus})
        EXPECT_TRUE(flags.testFlag(flag)) << flag;
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(panel.focusPolicy(), Qt::NoFocus);
}

// Whether the window manager then leaves the focus where it is can only be
// seen on a real X server; here the panel must not ask for the activation
// and its controls must take the first press.
TEST_F(FloatingPanelTest, ShowsWhereItsGeometrySaysAndItsControlsTakeTheFirstPress)
{
    panel.orderFront();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_TRUE(panel.isShown());
    EXPECT_EQ(panel.geometry(), QRect(300, 200, 240, 120));
    ASSERT_NE(panel.windowHandle(), nullptr);
    EXPECT_TRUE(panel.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QTest::mousePress(target, Qt::LeftButton);
    EXPECT_EQ(target->presses, 1) << "acted on the press, before any release";
    QTest::mouseRelease(target, Qt::LeftButton);
}

TEST_F(FloatingPanelTest, OrderOutHidesItAndKeepsItsContentForTheNextShow)
{
    panel.orderFront();
    panel.orderOut();
    EXPECT_FALSE(panel.isShown());
    panel.orderFront();
    EXPECT_TRUE(panel.isShown());
    EXPECT_EQ(panel.findChild<PressTarget*>(), target);
}

TEST_F(FloatingPanelTest, TellsWhenThePointerComesOverItAndLeavesItAlsoWhenItIsHiddenUnderThePointer)
{
    std::vector<bool> reports;
    panel.setPointerTracking([&](bool inside) { reports.push_back(inside); });
    panel.orderFront();
    QEnterEvent enter(QPointF(5, 5), QPointF(305, 205), QPointF(305, 205));
    QApplication::sendEvent(&panel, &enter);
    EXPECT_TRUE(panel.isPointerInside());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&panel, &leave);
    QApplication::sendEvent(&panel, &enter);
    panel.orderOut();
    EXPECT_EQ(reports, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(panel.isPointerInside());
}

} // namespace
} // namespace platform
