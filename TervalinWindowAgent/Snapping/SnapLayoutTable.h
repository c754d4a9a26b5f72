// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Geometry/SnapRegion.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace tervalin::window_agent {

// One zone button of Snap Layouts: the row it sits in, its text and the
// region it snaps to.
struct SnapLayoutEntry {
    std::size_t row;
    std::string_view title;
    vantrel::core::SnapRegion region;
};

// The twelve buttons in panel order, row by row, left to right.
inline constexpr std::array<SnapLayoutEntry, 12> snapLayoutTable{{
    {0, "Left 1/2", vantrel::core::SnapRegion::leftHalf},
    {0, "Right 1/2", vantrel::core::SnapRegion::rightHalf},
    {0, "Max", vantrel::core::SnapRegion::topMaximize},
    {1, "Left 1/3", vantrel::core::SnapRegion::leftThird},
    {1, "Center", vantrel::core::SnapRegion::centerThird},
    {1, "Right 1/3", vantrel::core::SnapRegion::rightThird},
    {2, "Left 2/3", vantrel::core::SnapRegion::leftTwoThirds},
    {2, "Right 2/3", vantrel::core::SnapRegion::rightTwoThirds},
    {3, "Top L", vantrel::core::SnapRegion::topLeftQuarter},
    {3, "Top R", vantrel::core::SnapRegion::topRightQuarter},
    {3, "Bot L", vantrel::core::SnapRegion::bottomLeftQuarter},
    {3, "Bot R", vantrel::core::SnapRegion::bottomRightQuarter},
}};

inline constexpr std::size_t snapLayoutRowCount = 4;

} // namespace tervalin::window_agent
