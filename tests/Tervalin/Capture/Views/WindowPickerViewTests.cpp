// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Views/WindowPickerView.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <vector>

namespace tervalin::app {
namespace {

using vantrel::core::Rect;

// Tests the view that lets the user pick a window on a frozen picture of one screen. The fixture
// shows a plain grey still on a second screen and offers two overlapping windows, and the tests
// send mouse events at desktop points. They then read the highlight, the picked ids and the pixels
// drawn. Windows are listed front to back in desktop coordinates, while the view draws relative to
// its own screen, so the screen's origin is taken off in between. Candidates may come later than
// the showing, which the last test covers.
constexpr QRgb grey = 0xFF808080;
constexpr QRgb accent = 0xFF0A84FF;

// One even colour makes every difference between two pixels the picker's own drawing. The width is
// widened before the multiplication, so the count is not worked out in int.
platform::SharedImage greyStill(int width, int height)
{
    return std::make_shared<const platform::CapturedImage>(platform::CapturedImage{
        width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, grey)});
}

// The picker on a second screen, right of a 1600-point primary one: a
// window reaching onto it from the left and, in front, one inside it.
class WindowPickerViewTest : public ::testing::Test {
protected:
    WindowPickerViewTest()
    {
        view.resize(800, 600);
        view.onPick = [this](std::uint32_t id) { picks.push_back(id); };
        view.offer(candidates);
    }

    // The pointer at a point of the desktop.
    void send(QEvent::Type type, QPointF global, Qt::MouseButton button = Qt::NoButton)
    {
        // The view starts at the screen's corner, so the desktop point (1700, 150) is (100, 150)
        // inside it.
        const QPointF local = global - QPointF(screen.minX(), screen.minY());
        QMouseEvent event(type, local, local, global, button, type == QEvent::MouseMove ? Qt::NoButton : button,
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }

    // Converted to a fixed format, so that grabs can be compared as whole images and their pixels
    // with the colours above.
    QImage shown() { return view.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

    const Rect screen{1600, 0, 800, 600};
    const std::vector<PickableWindow> candidates{{9, Rect(1650, 100, 200, 150)}, {4, Rect(1500, 50, 300, 200)}};
    WindowPickerView view{greyStill(800, 600), screen};
    std::vector<std::uint32_t> picks;
};

TEST_F(WindowPickerViewTest, TheFrontmostWindowUnderThePointerIsHighlightedWhereItLiesOnThisScreen)
{
    EXPECT_FALSE(view.highlighted());
    const QImage hint = shown();
    // Two points 4 pixels inside and outside the box's left edge are compared: they differ when
    // the box is drawn and are equal when it is not.
    const QRect box = view.hintBox();
    EXPECT_NE(hint.pixel(box.left() + 4, box.center().y()), hint.pixel(box.left() - 4, box.center().y()))
        << "the hint shows while nothing is highlighted";
    EXPECT_NEAR(box.center().x(), 400, 1) << "centred";

    // Both windows cover this point: one spans 1650 to 1850, the other 1500 to 1800. The one
    // listed first wins.
    send(QEvent::MouseMove, {1700, 150});
    EXPECT_EQ(view.highlighted(), 9u) << "the front one where both lie";
    EXPECT_EQ(view.highlightRect(), QRect(50, 100, 200, 150));

    send(QEvent::MouseMove, {1620, 60});
    EXPECT_EQ(view.highlighted(), 4u);
    // The window begins 100 points left of this screen, 1500 - 1600, and is not clipped to it.
    EXPECT_EQ(view.highlightRect(), QRect(-100, 50, 300, 200)) << "the part on the primary screen lies outside";
    const QImage image = shown();
    // The highlight spans -100 to 200, so 199 is its last column, and row 150 is halfway down,
    // away from the corners.
    EXPECT_EQ(image.pixel(199, 150), accent) << "its right edge is outlined";
    EXPECT_NE(image.pixel(100, 150), image.pixel(300, 150)) << "and its inside tinted";
    EXPECT_EQ(image.pixel(box.left() + 4, box.center().y()), image.pixel(box.left() - 4, box.center().y()))
        << "no hint over a highlighted window";

    send(QEvent::MouseMove, {2300, 500});
    EXPECT_FALSE(view.highlighted()) << "off every candidate";
    EXPECT_EQ(shown(), hint) << "the hint is back, the highlight gone";
}

TEST_F(WindowPickerViewTest, OnlyALeftClickOnACandidatePicksIt)
{
    send(QEvent::MouseButtonPress, {2300, 500}, Qt::LeftButton);
    EXPECT_TRUE(picks.empty()) << "no candidate there";
    send(QEvent::MouseButtonPress, {1700, 150}, Qt::RightButton);
    EXPECT_TRUE(picks.empty());
    // A click that arrives without a move before it still picks where it
    // lands.
    send(QEvent::MouseButtonPress, {1620, 60}, Qt::LeftButton);
    EXPECT_EQ(picks, std::vector<std::uint32_t>{4});
}

TEST_F(WindowPickerViewTest, AShowingWithoutItsCandidatesYetHoldsAClickUntilTheyCome)
{
    send(QEvent::MouseMove, {1700, 150});
    // A new showing forgets the highlight and the candidates of the last one, so the same move now
    // finds nothing until they are offered again.
    view.begin(greyStill(800, 600), screen);
    EXPECT_FALSE(view.highlighted()) << "nothing of the last showing";
    send(QEvent::MouseMove, {1700, 150});
    EXPECT_FALSE(view.highlighted());
    view.offer(candidates);
    EXPECT_EQ(view.highlighted(), 9u) << "the window under the pointer once they come";

    view.begin(greyStill(800, 600), screen);
    send(QEvent::MouseButtonPress, {1620, 60}, Qt::LeftButton);
    EXPECT_TRUE(picks.empty());
    // The click was held with its position and is settled by the offer, with no further mouse
    // event.
    view.offer(candidates);
    EXPECT_EQ(picks, std::vector<std::uint32_t>{4}) << "the window the click landed on";

    view.begin(greyStill(800, 600), screen);
    send(QEvent::MouseButtonPress, {2300, 500}, Qt::LeftButton);
    view.offer(candidates);
    // The list still holds only the 4 from before: the held click is tried against the candidates,
    // finds none and adds nothing.
    EXPECT_EQ(picks, std::vector<std::uint32_t>{4}) << "a click on no window picks nothing";
}

} // namespace
} // namespace tervalin::app
