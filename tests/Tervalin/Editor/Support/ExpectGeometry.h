// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorGeometry.h"

#include <gtest/gtest.h>

namespace tervalin::app::testing {

// Compares points and rectangles component by component within an absolute tolerance.
inline void expectNear(Point actual, Point expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

inline void expectNear(const Rect& actual, const Rect& expected, double tolerance = 1e-9)
{
    // EXPECT_NEAR does not stop the test, so one call reports every component that is off, origin
    // and size alike.
    EXPECT_NEAR(actual.minX(), expected.minX(), tolerance);
    EXPECT_NEAR(actual.minY(), expected.minY(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

} // namespace tervalin::app::testing
