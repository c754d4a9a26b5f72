// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/EnumCases.h"

#include <array>

namespace vantrel::core {

// The places a window can be snapped to on one display. The declaration order
// is also the order in which a window frame is matched against the regions.
enum class SnapRegion {
    leftHalf,
    rightHalf,
    topMaximize,
    topLeftQuarter,
    topRightQuarter,
    bottomLeftQuarter,
    bottomRightQuarter,
    leftThird,
    centerThird,
    rightThird,
    leftTwoThirds,
    rightTwoThirds,
};

template <>
struct CaseNames<SnapRegion> {
    static constexpr std::array<EnumCase<SnapRegion>, 12> cases{{
        {SnapRegion::leftHalf, "leftHalf"},
        {SnapRegion::rightHalf, "rightHalf"},
        {SnapRegion::topMaximize, "topMaximize"},
        {SnapRegion::topLeftQuarter, "topLeftQuarter"},
        {SnapRegion::topRightQuarter, "topRightQuarter"},
        {SnapRegion::bottomLeftQuarter, "bottomLeftQuarter"},
        {SnapRegion::bottomRightQuarter, "bottomRightQuarter"},
        {SnapRegion::leftThird, "leftThird"},
        {SnapRegion::centerThird, "centerThird"},
        {SnapRegion::rightThird, "rightThird"},
        {SnapRegion::leftTwoThirds, "leftTwoThirds"},
        {SnapRegion::rightTwoThirds, "rightTwoThirds"},
    }};
};

} // namespace vantrel::core
