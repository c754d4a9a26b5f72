// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/PermissionCardState.h"
#include "VantrelDesign/ShrinkToFit.h"
#include "VantrelDesign/SpringCurve.h"
#include "VantrelDesign/VantrelStatus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vantrel::design {
namespace {

using Color = VantrelDesignToken::Color;

// Checks the value rules behind the controls without making a widget: a state gives words and a
// tint, a text width gives a scale and a cut, and a time gives a spring position. The functions
// are called directly and the tests share no state. The spring is sampled in small steps, because
// overshoot and settling belong to the whole curve and not to one point.
TEST(PermissionCardStateTest, LabelsAndTints)
{
    EXPECT_EQ(label(PermissionCardState::needed), "Missing");
    EXPECT_EQ(label(PermissionCardState::granted), "On");
    EXPECT_EQ(label(PermissionCardState::repair), "Repair");
    EXPECT_EQ(label(PermissionCardState::unchecked), "Not checked");
    EXPECT_EQ(tint(PermissionCardState::needed), DesignColor::fixedColor(Color::warning));
    EXPECT_EQ(tint(PermissionCardState::granted), DesignColor::fixedColor(Color::success));
    EXPECT_EQ(tint(PermissionCardState::repair), DesignColor::fixedColor(Color::warning));
    EXPECT_EQ(tint(PermissionCardState::unchecked), DesignColor::semantic(SemanticStyle::secondary));
}

TEST(VantrelStatusTest, TintsAndAccessibilityLabels)
{
    EXPECT_EQ(tint(VantrelStatus::active), DesignColor::fixedColor(Color::success));
    EXPECT_EQ(tint(VantrelStatus::needsAttention), DesignColor::fixedColor(Color::warning));
    EXPECT_EQ(tint(VantrelStatus::off), DesignColor::semantic(SemanticStyle::systemSecondary, 0.55));
    EXPECT_EQ(accessibilityLabel(VantrelStatus::active), "Status: active");
    EXPECT_EQ(accessibilityLabel(VantrelStatus::needsAttention), "Status: needs attention");
    EXPECT_EQ(accessibilityLabel(VantrelStatus::off), "Status: off");
}

TEST(ShrinkToFitTest, ShrinksDownToTheMinimumScaleBeforeItCuts)
{
    struct Row {
        double natural;
        double available;
        TextFit expected;
    };
    // With a minimum scale of 0.8, a width of 100 fits 80 exactly at the limit and is not cut; 79
    // would need 0.79, so the scale stays at 0.8 and the text is cut. Zero in zero must give 1,
    // not the result of 0/0.
    const Row rows[] = {
        {50, 100, {1, false}}, {100, 100, {1, false}}, {100, 90, {0.9, false}},
        {100, 80, {0.8, false}}, {100, 79, {0.8, true}}, {100, 0, {0.8, true}},
        {0, 0, {1, false}},
    };
    for (const auto& row : rows) {
        const TextFit fit = shrinkToFit(row.natural, row.available, 0.8);
        EXPECT_DOUBLE_EQ(fit.scale, row.expected.scale) << row.natural << " in " << row.available;
        EXPECT_EQ(fit.truncated, row.expected.truncated) << row.natural << " in " << row.available;
    }
}

TEST(SpringCurveTest, TheToggleSpringStartsAtRestOvershootsSlightlyAndSettles)
{
    // Critical damping for mass 1 and stiffness 420 is 2·√420, about 41. At 32 the spring is
    // underdamped and peaks near 1.02, within the bounds below.
    const SpringCurve spring{1, 420, 32};
    EXPECT_EQ(spring.position(0), 0);
    double peak = 0;
    for (double t = 0; t < 1; t += 0.001)
        peak = std::max(peak, spring.position(t));
    EXPECT_GT(peak, 1.0);
    EXPECT_LT(peak, 1.05);

    // The swing decays as e^(-16t), so it falls to 0.001 after roughly 0.45 s. The loop then
    // checks that the curve stays inside that tolerance for another second, since a single
    // crossing is not settling.
    const double settled = spring.settlingTime(0.001);
    EXPECT_GT(settled, 0.2);
    EXPECT_LT(settled, 0.6);
    for (double t = settled; t < settled + 1; t += 0.01)
        EXPECT_NEAR(spring.position(t), 1, 0.001);
}

TEST(SpringCurveTest, HeavierDampingNeverOvershoots)
{
    // The first value is exactly critical, the second well above it; neither may pass the target.
    for (const double damping : {2 * std::sqrt(420.0), 80.0}) {
        const SpringCurve spring{1, 420, damping};
        double previous = 0;
        for (double t = 0.001; t < 2; t += 0.001) {
            const double position = spring.position(t);
            // The slack of 1e-12 absorbs rounding where neighbouring samples are almost equal near
            // the target.
            EXPECT_GE(position, previous - 1e-12);
            EXPECT_LE(position, 1 + 1e-12);
            previous = position;
        }
        EXPECT_NEAR(spring.position(2), 1, 0.01);
    }
}

} // namespace
} // namespace vantrel::design
