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
    const double perClick = static_cast<double>(rows) / clicks_;
    int next = std::max(1, static_cast<int>(std::lround(targetShare * regionHeight_ / perClick)));
    while (next > 1 && next * perClick > largestShare * regionHeight_)
        --next;
    clicks_ = next;
}

} // namespace tervalin::app
