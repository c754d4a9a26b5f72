// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Scrolling/WheelSteps.h"

#include <algorithm>
#include <cmath>

namespace tervalin::app {

namespace {
constexpr double targetShare = 0.45;
constexpr double largestShare = 0.70;
} // namespace

void WheelSteps::measured(int rows)
{
    if (rows < 1 || regionHeight_ < 1)
        return;
    // A click moves the pane at least a pixel: a step that revealed only a
    // few rows (the page's end) must not ask for ever more clicks.
    const double perClick = std::max(static_cast<double>(rows) / clicks_, 1.0);
    const double wanted = targetShare * regionHeight_ / perClick;
    const double largest = std::floor(largestShare * regionHeight_ / perClick);
    clicks_ = std::max(1, static_cast<int>(std::lround(std::min(wanted, largest))));
}

} // namespace tervalin::app
