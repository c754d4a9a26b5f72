// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/TaskbarSettingsRules.h"

#include <algorithm>
#include <cmath>

namespace tervalin::settings {

// Converts slider positions into stored values and works out the texts and lists the taskbar
// settings show. The functions keep no state, and a slider position that is not a number becomes
// 0.
std::int64_t snapGapFromSlider(double position)
{
    // std::clamp would let a NaN through, and converting that to an integer is undefined.
    if (std::isnan(position))
        return 0;
    // std::round rounds halves away from zero.
    return static_cast<std::int64_t>(std::clamp(std::round(position), 0.0, snapGapSliderMaximum));
}

double tintStrengthFromSlider(double position)
{
    if (std::isnan(position))
        return 0;
    return std::clamp(position, 0.0, 1.0);
}

std::string tintStrengthPercentText(double strength)
{
    // Rounding absorbs floating-point error, so 0.55 reads "55%"; NaN and infinities read "0%".
    const double percent = std::isfinite(strength) ? std::round(strength * 100) : 0.0;
    return std::to_string(static_cast<long long>(percent)) + "%";
}

TintColorRow tintColorRow(vantrel::core::TaskbarTint tint)
{
    using vantrel::core::TaskbarTint;
    switch (tint) {
    case TaskbarTint::glass:
        return {};
    case TaskbarTint::color:
        return {true, "Glass color", "Color blended over the frosted glass.", false};
    case TaskbarTint::gradient:
        return {true, "Gradient colors", "Left and right ends of the horizontal gradient.", true};
    }
    return {};
}

std::vector<std::string> removingPin(std::vector<std::string> pinned, const std::string& bundleID)
{
    std::erase(pinned, bundleID);
    return pinned;
}

} // namespace tervalin::settings
