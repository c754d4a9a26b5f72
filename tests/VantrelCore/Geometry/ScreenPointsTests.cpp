// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Geometry/ScreenPoints.h"
#include "VantrelCore/Geometry/TaskbarLayout.h"

#include "GeometryPrinting.h"

#include <gtest/gtest.h>

namespace vantrel::core {
namespace {

// A display of 2560 × 1440 pixels right of another, scaled twice: 1280 × 720
// points from its own bottom-left corner.
const Rect scaledDisplay{1920, 0, 2560, 1440};

TEST(ScreenPoints, AnchorsAtTheDisplaysCornerAndScalesFromThere)
{
    const ScreenPoints points(scaledDisplay, 2);
    EXPECT_EQ(points.toPoints(scaledDisplay), (Rect{1920, 0, 1280, 720}));
    EXPECT_EQ(points.toPoints(Rect{2000, 100, 400, 200}), (Rect{1960, 50, 200, 100}));
    EXPECT_EQ(points.toPixels(points.toPoints(Rect{2000, 100, 400, 200})), (Rect{2000, 100, 400, 200}));
    EXPECT_EQ(points.toPixels(Point{1930, 10}), (Point{1940, 20}));
    EXPECT_EQ(ScreenPoints(scaledDisplay, 1).toPoints(Rect{2000, 100, 400, 200}), (Rect{2000, 100, 400, 200}))
        << "one pixel a point changes nothing";
    EXPECT_EQ(ScreenPoints(scaledDisplay, 0).scale(), 1) << "no scale counts as 1";
}

// The taskbar strip is 52 points high: on a display scaled twice, 104
// pixels, along its bottom edge.
TEST(ScreenPoints, ALayoutInPointsTakesTwiceThePixelsOnADisplayScaledTwice)
{
    const ScreenPoints points(scaledDisplay, 2);
    const Rect strip = points.toPixels(
        TaskbarLayout::panelFrame(points.toPoints(scaledDisplay), points.toPoints(scaledDisplay), TaskbarPosition::bottom));
    EXPECT_EQ(strip, (Rect{1920, 0, 2560, 2 * TaskbarLayout::bottomStripHeight}));
}

} // namespace
} // namespace vantrel::core
