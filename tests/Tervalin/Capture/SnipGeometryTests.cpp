// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/PinGeometry.h"
#include "Tervalin/Capture/ScreenCrop.h"
#include "Tervalin/Capture/SnipLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace tervalin::app {
namespace {

using vantrel::core::Point;
using vantrel::core::Rect;
using vantrel::core::Size;

// Each pixel tells its place, so a crop shows where it was cut.
platform::CapturedImage numberedStill(int width, int height)
{
    // The value is y * 10000 + x, so pixel (10, 20) holds 200010. Values are unique while the
    // width stays within 10000; the widest still here is 3024.
    platform::CapturedImage still{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            still.pixels.push_back(static_cast<std::uint32_t>(y) * 10000u + static_cast<std::uint32_t>(x));
    return still;
}

TEST(ScreenCropTest, CutsTheSelectionOutWholePixelsOutwards)
{
    struct Case {
        const char* name;
        Size screen;
        int stillWidth;
        int stillHeight;
        Rect selection;
        std::optional<std::pair<int, int>> size;
        std::pair<int, int> from;
    };
    // At scale 2 the flipped top is 982 - 20 - 50 = 912 points, hence pixel 1824. The fractional
    // case spans 10.5 to 13.7 and 20.25 to 23.45, which grow to 10 to 14 and 20 to 24. A width of
    // 2.9 would also grow to 3 pixels yet is refused, so the minimum is judged before rounding. A
    // selection past the edge is refused, not cut down to fit.
    const std::vector<Case> cases{
        {"points are pixels", {1600, 900}, 1600, 900, Rect(10, 20, 100, 50), std::pair{100, 50}, {10, 20}},
        // A selection made from the bottom-left corner of a scale-2 screen.
        {"scale 2", {1512, 982}, 3024, 1964, flippedToTopLeft(Rect(10, 20, 100, 50), 982), std::pair{200, 100},
         {20, 1824}},
        {"exactly 3 x 3", {1600, 900}, 1600, 900, Rect(5, 5, 3, 3), std::pair{3, 3}, {5, 5}},
        {"fractions grow outwards", {1600, 900}, 1600, 900, Rect(10.5, 20.25, 3.2, 3.2), std::pair{4, 4}, {10, 20}},
        {"too narrow", {1600, 900}, 1600, 900, Rect(10, 10, 2.9, 50), std::nullopt, {}},
        {"too low", {1600, 900}, 1600, 900, Rect(10, 10, 50, 2.5), std::nullopt, {}},
        {"past the edge", {1600, 900}, 1600, 900, Rect(1590, 0, 20, 20), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto still = numberedStill(c.stillWidth, c.stillHeight);
        const auto crop = cropScreenImage(still, c.screen, c.selection);
        ASSERT_EQ(crop.has_value(), c.size.has_value());
        // Refused selections have no pixels to compare, and their `from` is unused.
        if (!crop)
            continue;
        EXPECT_EQ(crop->width, c.size->first);
        EXPECT_EQ(crop->height, c.size->second);
        // Comparing the first and the last pixel fixes both the origin and the extent of the cut,
        // since each pixel value names its place.
        EXPECT_EQ(crop->pixel(0, 0), still.pixel(c.from.first, c.from.second));
        EXPECT_EQ(crop->pixel(crop->width - 1, crop->height - 1),
                  still.pixel(c.from.first + crop->width - 1, c.from.second + crop->height - 1));
    }
}

TEST(ScreenCropTest, ThePointerPicksItsScreenWithHalfOpenFrames)
{
    const std::vector<Rect> sideBySide{Rect(0, 0, 1600, 900), Rect(1600, 0, 1600, 900)};
    EXPECT_EQ(screenUnderPointer(sideBySide, {1599.5, 10}), 0u);
    EXPECT_EQ(screenUnderPointer(sideBySide, {1600, 10}), 1u) << "the shared edge belongs to the right screen";
    EXPECT_EQ(screenUnderPointer(sideBySide, {3300, 10}), 0u) << "outside every screen: the primary";
    // The bottom edge is open as well: y 900 is already outside a screen 900 high, so the primary
    // is returned as the fallback. Only an empty list gives no screen at all.
    EXPECT_EQ(screenUnderPointer(sideBySide, {10, 900}), 0u);
    EXPECT_EQ(screenUnderPointer({}, {10, 10}), std::nullopt);
}

TEST(SnipLayoutTest, TheActionBarSitsBesideTheSelectionInsideTheMargins)
{
    const Size bar{300, 52};
    const Size screen{1440, 900};
    struct Case {
        const char* name;
        std::optional<Point> anchor;
        Rect shown;
        ScreenInsets insets;
        Point expected;
    };
    // The bar is centred on the anchor, 700 - 150 = 550, and kept 8 from the screen's edges or the
    // taskbar. At y 880 there is no room below, so it goes to 880 - 14 - 52 = 814; with a taskbar
    // of 52 it may reach only to 840, which pulls it up to 788. Under an image ending at 747 it
    // sits at 759. Under one ending at 853 it would not fit, so it goes above, at 153 - 12 - 52 =
    // 89.
    const std::vector<Case> cases{
        {"14 below the mouse-up point", Point{700, 400}, {}, {}, {550, 414}},
        {"above the point near a bottom taskbar", Point{700, 880}, {}, {0, 52}, {550, 788}},
        {"above the point near the bottom", Point{700, 880}, {}, {}, {550, 814}},
        {"kept right of a left taskbar", Point{10, 400}, {}, {60, 0}, {68, 414}},
        {"kept inside the right edge", Point{1430, 400}, {}, {}, {1132, 414}},
        {"full screen: top centre", std::nullopt, Rect(0, 0, 1440, 900), {}, {570, 8}},
        {"12 below a presented image", std::nullopt, Rect(324, 153, 792, 594), {}, {570, 759}},
        {"above a presented image reaching the taskbar", std::nullopt, Rect(324, 153, 792, 700), {0, 52},
         {570, 89}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(actionBarOrigin(bar, screen, c.anchor, c.shown, c.insets), c.expected);
    }
}

TEST(SnipLayoutTest, APresentedImageFitsSeventyBySixtySixPercent)
{
    // The limits are 1008 by 594. Height binds, 594 / 3000 = 0.198, so the width is 792 and the
    // rest is split evenly on both sides. The next image already fits and is only centred; in the
    // last one width binds, at 700 / 2000.
    EXPECT_EQ(presentedImageFrame({4000, 3000}, {1440, 900}), Rect(324, 153, 792, 594));
    EXPECT_EQ(presentedImageFrame({200, 100}, {1440, 900}), Rect(620, 400, 200, 100));
    EXPECT_EQ(presentedImageFrame({2000, 100}, {1000, 1000}), Rect(150, 482.5, 700, 35));
}

TEST(SnipLayoutTest, TheLoupeSwitchesSidesOnlyAtTheEdges)
{
    const Size view{1600, 900};
    Loupe loupe;
    struct Step {
        Point pointer;
        Point offset;
    };
    // The order matters, because one loupe remembers its side from step to step. At x 200 it is
    // still on the left, where the step before put it, although a new loupe would start on the
    // right. The vertical side behaves the same way between y 100 and 800.
    const std::vector<Step> steps{
        {{100, 500}, {76, -76}},
        {{1500, 500}, {-76, -76}}, // within 134 of the right edge
        {{200, 500}, {-76, -76}},  // stays left until the left edge comes near
        {{100, 500}, {76, -76}},
        {{500, 100}, {76, 76}},    // near the top: below the pointer
        {{500, 700}, {76, 76}},
        {{500, 800}, {76, -76}},   // near the bottom: above again
    };
    for (const Step& step : steps)
        EXPECT_EQ(loupe.target(step.pointer, view), step.offset) << step.pointer.x << ", " << step.pointer.y;
}

TEST(SnipLayoutTest, TheLoupeEasesTowardsItsSideAndStaysInsideTheView)
{
    const Size view{1600, 900};
    Loupe loupe;
    EXPECT_FALSE(loupe.tick({800, 450}, view)) << "the first step only places it";
    EXPECT_EQ(loupe.shownOffset, (Point{76, -76}));
    EXPECT_FALSE(loupe.tick({800, 450}, view));
    EXPECT_TRUE(loupe.tick({1550, 450}, view));
    // One tick covers 22 % of the way from 76 to -76, a distance of 152, so the offset drops by
    // 33.44 to 42.56.
    EXPECT_NEAR(loupe.shownOffset->x, 76 - 152 * 0.22, 1e-9);
    // Easing alone only gets ever closer. The rest falls under half a point after about 24 ticks,
    // so 60 leave room to spare for the exact comparison below.
    for (int i = 0; i < 60; ++i)
        loupe.tick({1550, 450}, view);
    EXPECT_EQ(loupe.shownOffset, (Point{-76, -76})) << "snapped once within half a point";

    EXPECT_EQ(Loupe().centre({800, 450}, view), (Point{876, 374}));
    EXPECT_EQ(Loupe().centre({1595, 5}, view), (Point{1519, 81})) << "switched sides near the corner";
    // The offsets would put the centre at (24, 176); in a view of 200 it is held between 58 and
    // 142 on both axes.
    EXPECT_EQ(Loupe().centre({100, 100}, {200, 200}), (Point{58, 142})) << "clamped inside, off the pointer";
}

TEST(SnipLayoutTest, TheSizeLabelGoesBelowASelectionAtTheTop)
{
    // The box is the text plus 12 each way. Above the selection its top is 200 - 6 - 26 = 168; for
    // a selection at y 10 that would be -22, so it goes 6 below the bottom edge instead, at 66.
    EXPECT_EQ(sizeLabelBox(Rect(100, 200, 50, 50), {60, 14}), Rect(100, 168, 72, 26));
    EXPECT_EQ(sizeLabelBox(Rect(100, 10, 50, 50), {60, 14}), Rect(100, 66, 72, 26));
}

TEST(PinGeometryTest, PinsStartSmallButReadableAndFitSixtyPercent)
{
    // 100 by 50 pixels at scale 2 are 50 by 25 points, raised to the minimum of 80 by 60 side by
    // side, without keeping the aspect. The next one is bound by height, 60 % of 900 = 540;
    // without a screen there is no upper limit.
    EXPECT_EQ(pin_geometry::initialSize({100, 50}, 2, Size{1440, 875}), (Size{80, 60}));
    EXPECT_EQ(pin_geometry::initialSize({4000, 3000}, 1, Size{1440, 900}), (Size{720, 540}));
    EXPECT_EQ(pin_geometry::initialSize({4000, 3000}, 1, std::nullopt), (Size{4000, 3000}));
    EXPECT_EQ(pin_geometry::initialSize({300, 200}, 1, Size{1440, 900}), (Size{300, 200})) << "never enlarged";
}

TEST(PinGeometryTest, ThreeCornersResizeAndTheTopLeftOneMoves)
{
    const Size pin{200, 100};
    // y runs downwards here: 0 is the bottom left, 1 the bottom right and 2 the top right corner.
    // The top left gives none, like the middle.
    EXPECT_EQ(pin_geometry::cornerAt({5, 95}, pin), 0);
    EXPECT_EQ(pin_geometry::cornerAt({195, 95}, pin), 1);
    EXPECT_EQ(pin_geometry::cornerAt({195, 5}, pin), 2);
    EXPECT_EQ(pin_geometry::cornerAt({5, 5}, pin), std::nullopt);
    EXPECT_EQ(pin_geometry::cornerAt({100, 50}, pin), std::nullopt);
}

TEST(PinGeometryTest, ResizingKeepsTheAspectWithinSixtyAndTheScreenWidth)
{
    using pin_geometry::resizedFrame;
    const Rect frame(100, 100, 200, 100);
    // The anchor is the corner opposite the dragged one and stays fixed throughout the resize.
    EXPECT_EQ(pin_geometry::resizeAnchor(1, frame), (Point{100, 100}));
    EXPECT_EQ(pin_geometry::resizeAnchor(0, frame), (Point{300, 100}));
    EXPECT_EQ(pin_geometry::resizeAnchor(2, frame), (Point{100, 200}));
    // The pull is 10 across and 200 down. At aspect 2 the height asks for a width of 400, which
    // beats 10.
    EXPECT_EQ(resizedFrame(1, {100, 100}, {110, 300}, 2, 1600), Rect(100, 100, 400, 200)) << "the longer pull wins";
    EXPECT_EQ(resizedFrame(1, {100, 100}, {101, 101}, 2, 1600), Rect(100, 100, 60, 30));
    EXPECT_EQ(resizedFrame(1, {100, 100}, {9000, 100}, 2, 1600), Rect(100, 100, 1600, 800));
    // Dragging a left corner moves the frame's origin: the right edge stays at 300, so a width of
    // 100 starts at 200. For the top right corner below, the bottom stays at 200 in the same way.
    EXPECT_EQ(resizedFrame(0, {300, 100}, {200, 150}, 2, 1600), Rect(200, 100, 100, 50));
    EXPECT_EQ(resizedFrame(2, {100, 200}, {300, 150}, 2, 1600), Rect(100, 100, 200, 100));
}

TEST(PinGeometryTest, TheWheelZoomsAtMostFifteenPercentAnEvent)
{
    using pin_geometry::wheelZoomFactor;
    EXPECT_DOUBLE_EQ(*wheelZoomFactor(0, 1, false), 1.05);
    // At 5 % a unit this would be 1.5, so it is cut to 1.15.
    EXPECT_DOUBLE_EQ(*wheelZoomFactor(0, 10, false), 1.15);
    EXPECT_DOUBLE_EQ(*wheelZoomFactor(0, -10, false), 0.85);
    // With the flag set, 20 units give only 8 %, or 0.4 % each.
    EXPECT_DOUBLE_EQ(*wheelZoomFactor(20, 0, true), 1.08);
    EXPECT_EQ(wheelZoomFactor(0, 0, false), std::nullopt);
    // Zooming keeps the centre (200, 150) and the limits of resizing. A width of 20 is raised to
    // 60, so the frame starts at 170; a width of 20000 is cut to 1600, which starts at -600, so
    // the frame may leave the screen.
    EXPECT_EQ(pin_geometry::zoomedFrame(Rect(100, 100, 200, 100), 0.1, 2, 1600), Rect(170, 135, 60, 30));
    EXPECT_EQ(pin_geometry::zoomedFrame(Rect(100, 100, 200, 100), 100, 2, 1600), Rect(-600, -250, 1600, 800));
}

} // namespace
} // namespace tervalin::app
