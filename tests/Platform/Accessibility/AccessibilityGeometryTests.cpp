// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Accessibility/AccessibilityGeometry.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A point and whether the frame in the test below, spanning 100 to 300 by 50 to 80, should contain
// it.
struct ContainsCase {
    AccessibilityPoint point;
    bool contained;
};

class AccessibilityFrameContains : public ::testing::TestWithParam<ContainsCase> {};

TEST_P(AccessibilityFrameContains, KeepsTheMinimumEdgesAndLeavesTheMaximumEdges)
{
    const AccessibilityFrame frame{{100, 50}, {200, 30}};
    EXPECT_EQ(frame.contains(GetParam().point), GetParam().contained);
}

// Both minimum edges belong to the frame and both maximum edges do not: x 300 and y 80 are already
// outside, 299.99 and 79.99 still inside.
INSTANTIATE_TEST_SUITE_P(Edges, AccessibilityFrameContains,
                         ::testing::Values(ContainsCase{{100, 50}, true}, ContainsCase{{299.99, 79.99}, true},
                                           ContainsCase{{300, 60}, false}, ContainsCase{{150, 80}, false},
                                           ContainsCase{{99.99, 60}, false}, ContainsCase{{150, 49.99}, false}));

TEST(AccessibilityFrame, EmptyOrNegativeSizeContainsNothing)
{
    EXPECT_FALSE((AccessibilityFrame{{0, 0}, {0, 10}}).contains({0, 5}));
    // Flipped round, this frame would cover 5 to 10 and hold the point; a negative size is not
    // flipped.
    EXPECT_FALSE((AccessibilityFrame{{10, 10}, {-5, -5}}).contains({7, 7}));
}

TEST(AccessibilityFrame, OutsetGrowsEverySideByItsAmount)
{
    const AccessibilityFrame frame{{100, 50}, {200, 30}};
    // The origin moves by 14 and 7, and the size grows by twice that: 200 + 28 and 30 + 14.
    EXPECT_EQ(frame.outset(14, 7), (AccessibilityFrame{{86, 43}, {228, 44}}));
}

} // namespace
} // namespace platform
