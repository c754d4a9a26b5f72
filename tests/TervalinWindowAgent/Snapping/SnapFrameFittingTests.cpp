// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Snapping/SnapFrameFitting.h"

#include "tests/TervalinWindowAgent/Snapping/SnappingTestDesktop.h"

#include <gtest/gtest.h>

#include <string>

namespace tervalin::window_agent {
namespace {

using vantrel::core::Rect;
using vantrel::core::Size;
using enum vantrel::core::SnapRegion;

// The limits hold the minimum size first and the maximum second. A zero extent sets no limit on
// that axis: a maximum of 300 by 0 narrows the window and leaves its height of 800 alone.
struct FitCase {
    const char* name;
    vantrel::core::SnapRegion region;
    WindowSizeLimits limits;
    Rect zone;
    Rect bounds;
    Rect fitted;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FitCase. Failures then show the case's name.
void PrintTo(const FitCase& fit, std::ostream* out) { *out << fit.name; }

class SnapFrameFitting : public ::testing::TestWithParam<FitCase> {};

TEST_P(SnapFrameFitting, FitsTheZoneToTheWindowsLimitsInsideTheBounds)
{
    const auto& fit = GetParam();
    EXPECT_EQ(fittedSnapFrame(fit.region, fit.limits, fit.zone, fit.bounds), fit.fitted);
}

constexpr Rect display{0, 0, 1200, 800};

// Spare room is split evenly: 400 + (400 - 300) / 2 = 450. A right zone keeps its right edge, so a
// 700-point minimum starts at 1200 - 700 = 500. From y 400 a height of 500 would end at 900, so
// the window moves back to 300.
INSTANTIATE_TEST_SUITE_P(
    Regions, SnapFrameFitting,
    ::testing::Values(
        FitCase{"AFreeWindowTakesTheZone", rightHalf, {}, {600, 0, 600, 800}, display, {600, 0, 600, 800}},
        FitCase{"AMaximumKeepsTheWindowCentredInAMiddleZone", centerThird, {{}, Size{300, 0}}, {400, 0, 400, 800},
                display, {450, 0, 300, 800}},
        FitCase{"AMaximumKeepsAMaximisedWindowCentred", topMaximize, {{}, Size{1000, 600}}, display, display,
                {100, 100, 1000, 600}},
        FitCase{"ATooWideRightZoneWindowGrowsLeftwards", bottomRightQuarter, {Size{700, 0}, {}},
                {600, 0, 600, 400}, display, {500, 0, 700, 400}},
        FitCase{"ATooTallLeftWindowIsPushedBackInside", bottomLeftQuarter, {Size{0, 500}, {}}, {0, 400, 600, 400},
                display, {0, 300, 600, 500}},
        FitCase{"TheBoundsWinOverTheMinimum", leftHalf, {Size{1500, 900}, {}}, {0, 0, 600, 800}, display, display},
        FitCase{"EmptyBoundsBoundNothing", leftThird, {Size{500, 0}, {}}, {0, 0, 400, 800}, Rect{},
                {0, 0, 500, 800}}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace tervalin::window_agent
