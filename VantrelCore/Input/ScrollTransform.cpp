// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Input/ScrollTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantrel::core {

namespace {

using Limits = std::numeric_limits<std::int64_t>;

constexpr double slowest = 0.25;
constexpr double fastest = 4.0;
// 2^63: the first double past the largest signed 64-bit value.
constexpr double beyondInt64 = 9223372036854775808.0;

double scrollSpeed(const PointerDeviceSettings& settings)
{
    if (!std::isfinite(settings.scrollSpeed))
        return 1.0;
    return std::clamp(settings.scrollSpeed, slowest, fastest);
}

// Rounds half away from zero and saturates at the ends of the 64-bit range.
std::int64_t saturatingRound(double value)
{
    const double rounded = std::round(value);
    if (rounded >= beyondInt64)
        return Limits::max();
    if (rounded <= -beyondInt64)
        return Limits::min();
    return static_cast<std::int64_t>(rounded);
}

std::int64_t scaled(std::int64_t delta, bool inverted, double speed)
{
    if (delta == 0)
        return 0;
    if (speed == 1.0) {
        // Exact, so that a delta past 2^53 is not disturbed by the trip
        // through a double when nothing is meant to change it.
        if (!inverted)
            return delta;
        return delta == Limits::min() ? Limits::max() : -delta;
    }
    // The speed is finite, so the product is never NaN.
    return saturatingRound(speed * (inverted ? -static_cast<double>(delta) : static_cast<double>(delta)));
}

struct StepTriple {
    std::int64_t lines = 0;
    std::int64_t pixels = 0;
    std::int64_t fixedPoint = 0;
};

// One notch of a wheel: only the direction of the line delta counts; the
// distance grows linearly with the speed (already within slowest...fastest),
// from 2.5 lines at the slowest to 16 at the fastest, and is never less
// than one unit.
StepTriple step(std::int64_t lineDelta, bool inverted, double speed)
{
    if (lineDelta == 0)
        return {};
    std::int64_t sign = lineDelta > 0 ? 1 : -1;
    if (inverted)
        sign = -sign;
    const double k = (speed - slowest) / 3.75 * 13.5 + 2.5;
    const auto atLeastOne = [](double value) { return std::max<std::int64_t>(std::llround(value), 1); };
    return {atLeastOne(k) * sign, atLeastOne(k * 10) * sign, atLeastOne(k * 65536) * sign};
}

} // namespace

ScrollEventSnapshot transformScroll(const ScrollEventSnapshot& snapshot, const EffectiveConfig& cfg)
{
    if (!cfg.allowsTransforms())
        return snapshot;

    const PointerDeviceSettings& settings = cfg.settings(snapshot.deviceClass());
    const double speed = scrollSpeed(settings);
    const bool invertVertical = settings.scrollDirection == ScrollDirection::windows;
    const bool invertHorizontal = invertVertical && settings.horizontalScrollReversed;

    // Only wheel mice step, and only by the mouse settings.
    if (!snapshot.isContinuous && cfg.pointer.defaults.mouse.steppedScrolling) {
        if (snapshot.verticalDelta == 0 && snapshot.horizontalDelta == 0) {
            ScrollEventSnapshot result = snapshot;
            result.isContinuous = false;
            return result;
        }
        const StepTriple vertical = step(snapshot.verticalDelta, invertVertical, speed);
        const StepTriple horizontal = step(snapshot.horizontalDelta, invertHorizontal, speed);
        return {vertical.lines,      horizontal.lines,      vertical.pixels,
                horizontal.pixels,   vertical.fixedPoint,   horizontal.fixedPoint,
                false};
    }

    return {scaled(snapshot.verticalDelta, invertVertical, speed),
            scaled(snapshot.horizontalDelta, invertHorizontal, speed),
            scaled(snapshot.pointVerticalDelta, invertVertical, speed),
            scaled(snapshot.pointHorizontalDelta, invertHorizontal, speed),
            scaled(snapshot.fixedPointVerticalDelta, invertVertical, speed),
            scaled(snapshot.fixedPointHorizontalDelta, invertHorizontal, speed),
            snapshot.isContinuous};
}

platform::InputEvent& transformScroll(platform::InputEvent& event, const EffectiveConfig& cfg)
{
    if (!cfg.allowsPointerTransforms())
        return event;
    const ScrollEventSnapshot snapshot = scrollEventSnapshot(event);
    if (const ScrollEventSnapshot transformed = transformScroll(snapshot, cfg); transformed != snapshot)
        applyScrollEventSnapshot(event, transformed);
    return event;
}

} // namespace vantrel::core
