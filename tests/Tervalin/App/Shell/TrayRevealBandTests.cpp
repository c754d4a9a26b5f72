// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Shell/TrayRevealBand.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tervalin::app {
namespace {

using Edge = TrayRevealBand::Edge;

struct BandCase {
    const char* name;
    ScreenFrames screen;
    std::optional<platform::ScreenRect> tray;
    Edge edge;
    double depth;
    std::vector<ScreenPoint> revealing;
    // Held once revealed, but reveal nothing: the panel's other half.
    std::vector<ScreenPoint> holdingOnly;
    std::vector<ScreenPoint> outside;
};

class TrayRevealBandTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(TrayRevealBandTest, LiesOnTheTraysEdgeAndHalf)
{
    const BandCase& c = GetParam();
    const TrayRevealBand band = TrayRevealBand::around(c.screen, c.tray, 24);
    EXPECT_EQ(band.edge(), c.edge);
    EXPECT_EQ(band.depth(), c.depth);
    for (const ScreenPoint point : c.revealing) {
        EXPECT_TRUE(band.reveals(point)) << point.x << ", " << point.y;
        EXPECT_TRUE(band.holds(point)) << point.x << ", " << point.y;
    }
    for (const ScreenPoint point : c.holdingOnly) {
        EXPECT_FALSE(band.reveals(point)) << point.x << ", " << point.y;
        EXPECT_TRUE(band.holds(point)) << point.x << ", " << point.y;
    }
    for (const ScreenPoint point : c.outside)
        EXPECT_FALSE(band.holds(point)) << point.x << ", " << point.y;
}

// A 1920 x 1080 screen with its panels as the desktops lay them out.
INSTANTIATE_TEST_SUITE_P(
    Desktops, TrayRevealBandTest,
    ::testing::Values(
        // GNOME: a top bar of 28, the tray at its right end.
        BandCase{"TopBarTrayOnTheRight", {{0, 0, 1920, 1080}, {0, 28, 1920, 1052}},
                 platform::ScreenRect{1860, 3, 22, 22}, Edge::top, 28,
                 {{1500, 10}, {960, 28}}, {{400, 10}}, {{1500, 29}, {1500, 1070}}},
        // KDE, Xfce, Cinnamon: a bottom panel of 44, its tray is 4 deeper
        // than the work area leaves out, so the band reaches the tray.
        BandCase{"BottomPanelTrayOnTheRight", {{0, 0, 1920, 1080}, {0, 0, 1920, 1036}},
                 platform::ScreenRect{1800, 1032, 22, 22}, Edge::bottom, 48,
                 {{1850, 1079}, {1500, 1032}}, {{200, 1070}}, {{1850, 10}, {1850, 1031}}},
        // A tray at the left end of a top panel.
        BandCase{"TopPanelTrayOnTheLeft", {{0, 0, 1920, 1080}, {0, 30, 1920, 1050}},
                 platform::ScreenRect{40, 4, 22, 22}, Edge::top, 30, {{100, 10}}, {{1500, 10}}, {{100, 31}}},
        // A panel on the right side, its tray at the bottom.
        BandCase{"RightPanelTrayAtTheBottom", {{0, 0, 1920, 1080}, {0, 0, 1880, 1080}},
                 platform::ScreenRect{1888, 1000, 24, 24}, Edge::right, 40,
                 {{1900, 1040}, {1880, 541}}, {{1900, 100}}, {{1879, 1040}}},
        // trayer in the top right corner, its room not reserved: the top
        // edge, not the right one it lies as near to.
        BandCase{"CornerTrayWithoutReservedRoom", {{0, 0, 1600, 1000}, {0, 0, 1600, 1000}},
                 platform::ScreenRect{1576, 0, 24, 24}, Edge::top, 24, {{1590, 8}, {900, 20}}, {{300, 8}},
                 {{1590, 300}}},
        // A tray that does not say where it is: the deepest panel's far half.
        BandCase{"UnplacedTrayOnABottomPanel", {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}, std::nullopt, Edge::bottom,
                 40, {{1500, 1060}}, {{200, 1060}}, {{1500, 10}}},
        BandCase{"UnplacedTrayWithoutPanels", {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}}, std::nullopt, Edge::top, 24,
                 {{1500, 24}}, {{200, 0}}, {{1500, 25}}},
        // A second screen to the right of the first.
        BandCase{"TrayOnTheSecondScreen", {{1920, 0, 1280, 1024}, {1920, 0, 1280, 992}},
                 platform::ScreenRect{3150, 996, 24, 24}, Edge::bottom, 32, {{3000, 1000}}, {{2000, 1000}},
                 {{3000, 900}}}),
    [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
} // namespace tervalin::app
