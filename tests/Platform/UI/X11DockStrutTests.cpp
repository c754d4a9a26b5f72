// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/X11DockWindow.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Runs dockStrut over a table of panel places and monitor layouts and compares the space it
// reserves with the expected strut. The screen's size is not part of a row: the test works it out
// from the monitors. A row without a strut is a dock that must reserve nothing.
struct StrutCase {
    std::string name;
    X11Area panel;
    std::vector<X11Area> monitors;
    std::optional<X11Strut> strut;
};

class DockStrutTest : public ::testing::TestWithParam<StrutCase> {};

TEST_P(DockStrutTest, ADockReservesTheEdgeOfItsMonitorThatLiesOnTheScreensEdge)
{
    const auto& [name, panel, monitors, strut] = GetParam();
    // The screen reaches to the farthest right and bottom edge of its monitors. For the uneven
    // layout that is 800 + 1024 = 1824 wide and 768 high.
    int width = 0;
    int height = 0;
    for (const X11Area& monitor : monitors) {
        width = std::max(width, monitor.right());
        height = std::max(height, monitor.bottom());
    }
    EXPECT_EQ(dockStrut(panel, monitors, width, height), strut) << name;
}

// Each area is x, y, width and height.
const std::vector<X11Area> one{{0, 0, 1280, 800}};
const std::vector<X11Area> sideBySide{{0, 0, 800, 600}, {800, 0, 800, 600}};
// A taller monitor on the right: the left one's bottom is not the screen's.
const std::vector<X11Area> uneven{{0, 0, 800, 600}, {800, 0, 1024, 768}};
const std::vector<X11Area> stacked{{0, 0, 800, 600}, {0, 600, 800, 600}};

// A strut lists the depths at left, right, top and bottom, then a start and end along each edge,
// with the end included: a 1280 wide dock spans 0 to 1279. Depth is measured from the screen's
// edge, not the monitor's, so the dock at 548 on a 768 high screen reserves 768 - 548 = 220. Where
// another monitor lies between dock and edge, nothing is reserved.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DockStrutTest,
    ::testing::Values(
        StrutCase{"bottom", {0, 748, 1280, 52}, one, X11Strut{0, 0, 0, 52, 0, 0, 0, 0, 0, 0, 0, 1279}},
        StrutCase{"left", {0, 0, 72, 800}, one, X11Strut{72, 0, 0, 0, 0, 799, 0, 0, 0, 0, 0, 0}},
        StrutCase{"right", {1208, 0, 72, 800}, one, X11Strut{0, 72, 0, 0, 0, 0, 0, 799, 0, 0, 0, 0}},
        StrutCase{"second monitor's bottom", {800, 548, 800, 52}, sideBySide,
                  X11Strut{0, 0, 0, 52, 0, 0, 0, 0, 0, 0, 800, 1599}},
        StrutCase{"second monitor's right", {1528, 0, 72, 600}, sideBySide,
                  X11Strut{0, 72, 0, 0, 0, 0, 0, 599, 0, 0, 0, 0}},
        StrutCase{"between monitors, left", {800, 0, 72, 600}, sideBySide, std::nullopt},
        StrutCase{"between monitors, right", {728, 0, 72, 600}, sideBySide, std::nullopt},
        StrutCase{"above the screen's bottom", {0, 548, 800, 52}, uneven,
                  X11Strut{0, 0, 0, 220, 0, 0, 0, 0, 0, 0, 0, 799}},
        StrutCase{"above another monitor", {0, 548, 800, 52}, stacked, std::nullopt},
        StrutCase{"on no monitor", {3000, 0, 72, 600}, sideBySide, std::nullopt}));

} // namespace
} // namespace platform
