// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Views/TaskbarColor.h"

#include <gtest/gtest.h>

namespace tervalin::app {
namespace {

void expectNear(const RGBAComponents& actual, const RGBAComponents& expected)
{
    EXPECT_NEAR(actual.red, expected.red, 0.002);
    EXPECT_NEAR(actual.green, expected.green, 0.002);
    EXPECT_NEAR(actual.blue, expected.blue, 0.002);
    EXPECT_NEAR(actual.alpha, expected.alpha, 0.002);
}

TEST(TaskbarColorTest, AnSRGBColourKeepsItsComponentsWhateverItsNotation)
{
    expectNear(rgbaColor(QColor::fromRgbF(0.23f, 0.44f, 0.97f, 0.5f)), {0.23, 0.44, 0.97, 0.5});
    expectNear(rgbaColor(QColor::fromHsvF(0.0f, 1.0f, 1.0f)), {1, 0, 0, 1});
    // No space to convert from: the colour as it is.
    expectNear(rgbaColor(QColor(Qt::white), QColorSpace()), {1, 1, 1, 1});
}

TEST(TaskbarColorTest, AColourOfADisplaySpaceGivesItsSRGBEquivalent)
{
    // Display P3's pure green lies outside sRGB: red below 0, green above 1.
    const RGBAComponents green = rgbaColor(QColor::fromRgbF(0, 1, 0), QColorSpace(QColorSpace::DisplayP3));
    EXPECT_LT(green.red, 0);
    EXPECT_GT(green.green, 1);
    // White is white in both.
    expectNear(rgbaColor(QColor(Qt::white), QColorSpace(QColorSpace::DisplayP3)), {1, 1, 1, 1});
}

} // namespace
} // namespace tervalin::app
