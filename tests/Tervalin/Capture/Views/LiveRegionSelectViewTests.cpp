// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Views/LiveRegionSelectView.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tervalin::app {
namespace {

using vantrel::core::Rect;

// Drives the live region selection with simulated mouse and keys and checks both its result and
// the part of the window that is shown. Each Drag is a press, a move and a release with the
// rectangle expected from it, and the parameterised test runs once for each of them. A finished
// drag ends in either a selection or a cancel, which the fixture collects through the view's two
// callbacks. The last test puts the view inside another window, where the mouse events reach that
// window instead.
struct Drag {
    const char* name;
    QPoint from;
    QPoint to;
    std::optional<Rect> selected; // none: the selection is cancelled
};

class LiveRegionSelectViewTest : public ::testing::Test {
protected:
    LiveRegionSelectViewTest()
    {
        view.resize(800, 600);
        view.onSelected = [this](Rect rect) { selected.push_back(rect); };
        view.onCancel = [this] { ++cancels; };
        view.show();
    }

    LiveRegionSelectView view;
    std::vector<Rect> selected;
    int cancels = 0;
};

class LiveRegionDragTest : public LiveRegionSelectViewTest, public ::testing::WithParamInterface<Drag> {};

TEST_P(LiveRegionDragTest, AReleaseSelectsOnlyARectangleOfTwentyPointsEachWay)
{
    const Drag& drag = GetParam();
    QTest::mousePress(&view, Qt::LeftButton, {}, drag.from);
    QTest::mouseMove(&view, drag.to);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, drag.to);
    if (drag.selected) {
        EXPECT_EQ(selected, std::vector<Rect>{*drag.selected});
        EXPECT_EQ(cancels, 0);
    } else {
        EXPECT_TRUE(selected.empty());
        EXPECT_EQ(cancels, 1) << "a click or a small drag ends the whole selection";
    }
}

// The limit is tried from both sides: 119 - 100 = 19 points is too little in either direction,
// even when the other side is 200 long, while exactly 20 by 20 is taken. The last drag runs from
// (300, 400) to (100, 150), so its corner is the smaller of each coordinate and its size 200 by
// 250, never negative.
INSTANTIATE_TEST_SUITE_P(
    Drags, LiveRegionDragTest,
    ::testing::Values(Drag{"click", {100, 100}, {100, 100}, std::nullopt},
                      Drag{"narrow", {100, 100}, {119, 300}, std::nullopt},
                      Drag{"low", {100, 100}, {300, 119}, std::nullopt},
                      Drag{"smallest", {100, 100}, {120, 120}, Rect(100, 100, 20, 20)},
                      Drag{"upwardsAndLeft", {300, 400}, {100, 150}, Rect(100, 150, 200, 250)}),
    [](const auto& drag) { return std::string(drag.param.name); });

TEST_F(LiveRegionSelectViewTest, EscapeCancelsWhileDraggingAndOtherKeysDoNothing)
{
    QTest::mousePress(&view, Qt::LeftButton, {}, {10, 10});
    QTest::mouseMove(&view, {200, 200});
    // Return is sent in the middle of the drag, with the button still down, so it must neither
    // finish the selection nor drop it.
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(cancels, 0);
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(selected.empty());
}

TEST_F(LiveRegionSelectViewTest, ShowsTheHintUntilADragThenOnlyTheOutlineSoTheScreenStaysVisible)
{
    EXPECT_FALSE(view.selection());
    const QRect hint = view.shownRegion().boundingRect();
    EXPECT_NEAR(hint.center().x(), 400, 2) << "centred";
    // 12 % of 600 is 72, so the hint ends at 528. QRect::bottom() names the last row inside, hence
    // the + 1 to get the edge.
    EXPECT_NEAR(hint.bottom() + 1, 600 - 0.12 * 600, 2) << "its bottom 12 % of the height above the view's";
    EXPECT_EQ(view.mask(), view.shownRegion()) << "the window shows nothing but the hint";

    QTest::mousePress(&view, Qt::LeftButton, {}, {100, 100});
    // The button is not released, so this is the state during the drag: 300 - 100 = 200 wide and
    // 250 - 100 = 150 high.
    QTest::mouseMove(&view, {300, 250});
    ASSERT_TRUE(view.selection());
    EXPECT_EQ(*view.selection(), Rect(100, 100, 200, 150));
    const QRegion shown = view.shownRegion();
    EXPECT_TRUE(shown.contains(QPoint(100, 100)) && shown.contains(QPoint(300, 250))) << "the outline";
    EXPECT_FALSE(shown.contains(QPoint(200, 175))) << "the inside shows the live screen";
    EXPECT_FALSE(shown.intersects(hint)) << "the hint is gone";
    EXPECT_EQ(view.mask(), shown);
}

TEST(LiveRegionSelectViewInWindowTest, TakesTheDragThatLandsOnItsWindowOutsideWhatIsShown)
{
    // Outside its window's shape the mouse goes to the window itself.
    QWidget window;
    window.resize(800, 600);
    // The window is the view's parent and deletes it, so the view is not deleted here.
    auto* view = new LiveRegionSelectView(&window);
    view->setGeometry(window.rect());
    std::vector<Rect> selected;
    view->onSelected = [&selected](Rect rect) { selected.push_back(rect); };
    window.show();
    EXPECT_EQ(window.mask(), view->shownRegion()) << "the window is cut to the hint";

    // The press is sent to the window and not to the view, at a point away from the hint. The view
    // has to pick up its parent's mouse events for the drag to give a rectangle.
    QTest::mousePress(&window, Qt::LeftButton, {}, {100, 100});
    QTest::mouseMove(&window, {300, 250});
    EXPECT_EQ(window.mask(), view->shownRegion()) << "and then to the outline";
    QTest::mouseRelease(&window, Qt::LeftButton, {}, {300, 250});
    EXPECT_EQ(selected, std::vector<Rect>{Rect(100, 100, 200, 150)});
}

} // namespace
} // namespace tervalin::app
