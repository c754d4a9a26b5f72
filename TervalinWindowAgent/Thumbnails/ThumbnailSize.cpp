// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Thumbnails/ThumbnailSize.h"

#include <algorithm>
#include <cmath>

namespace tervalin::window_agent {

namespace {

// Clamped while still a floating-point value: converting one beyond the
// integer's range is undefined.
double clampedSide(double value)
{
    // std::clamp would hand NaN back unchanged, since every comparison with it is false.
    // Infinities need no such case: they clamp to a bound.
    if (std::isnan(value))
        return 1;
    return std::clamp(value, 1.0, maxThumbnailSide);
}

} // namespace

// 0.4 rounds to 0 and is then lifted to 1; 2.5 becomes 3.
std::int64_t roundedThumbnailSide(double value) { return std::llround(clampedSide(std::round(value))); }

std::optional<CaptureSize> fittedCaptureSize(double width, double height, double windowWidth, double windowHeight)
{
    // Written as negated comparisons so that NaN is turned away too.
    if (!(windowWidth > 0) || !(windowHeight > 0) || !std::isfinite(windowWidth) || !std::isfinite(windowHeight))
        return std::nullopt;
    const double boxWidth = clampedSide(width);
    const double boxHeight = clampedSide(height);
    const double targetAspect = boxWidth / std::max(boxHeight, 1.0);
    const double windowAspect = windowWidth > 1 && windowHeight > 1 ? windowWidth / windowHeight : targetAspect;
    double outputWidth = boxWidth;
    double outputHeight = boxHeight;
    // A 1000 × 2000 window in a 400 × 400 box has ratio 0.5 against 1, so the height stays 400 and
    // the width becomes 200.
    if (targetAspect <= windowAspect)
        outputHeight = std::round(boxWidth / windowAspect);
    else
        outputWidth = std::round(windowAspect * boxHeight);
    // Rounding can reach 0: a 10000 × 2 window in a 400 × 400 box gives 400 / 5000 = 0.08, which
    // is clamped up to 1.
    return CaptureSize{static_cast<int>(clampedSide(outputWidth)), static_cast<int>(clampedSide(outputHeight))};
}

} // namespace tervalin::window_agent
