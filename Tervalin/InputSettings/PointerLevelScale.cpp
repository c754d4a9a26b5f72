// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/PointerLevelScale.h"

#include "VantrelCore/Config/PointerConfig.h"

#include <algorithm>
#include <cmath>

namespace tervalin::input_settings {

namespace {

constexpr double lowest = vantrel::core::pointerMultiplierBounds.minimum;
constexpr double highest = vantrel::core::pointerMultiplierBounds.maximum;
constexpr double steps = maximumPointerLevel - minimumPointerLevel;

} // namespace

int pointerLevel(double multiplier)
{
    if (std::isnan(multiplier))
        multiplier = vantrel::core::pointerMultiplierBounds.defaultValue;
    if (multiplier <= lowest)
        return minimumPointerLevel;
    const double scaled = (std::min(multiplier, highest) - lowest) / (highest - lowest) * steps + minimumPointerLevel;
    return static_cast<int>(std::lround(scaled));
}

double pointerMultiplier(double level)
{
    if (std::isnan(level))
        return lowest;
    const double rounded = std::round(std::clamp(level, -1e6, 1e6));
    if (rounded <= minimumPointerLevel)
        return lowest;
    return (std::min(rounded, static_cast<double>(maximumPointerLevel)) - minimumPointerLevel) / steps
             * (highest - lowest)
         + lowest;
}

} // namespace tervalin::input_settings
