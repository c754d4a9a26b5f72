// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/AltTabPanelRules.h"

#include "VantrelCore/Config/TaskbarConfig.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tervalin::settings {

// The conversions between the Windows and Taskbar panels' controls and
// the configuration.

// The gap slider moves in whole points from 0 to 32.
inline constexpr double snapGapSliderMaximum = 32;
// What the slider's position stores: the nearest whole number, halves away
// from zero, within 0...32.
std::int64_t snapGapFromSlider(double position);

// The tint strength slider's range; a stored value outside it stays as it is
// and shows at the slider's end.
inline constexpr double tintStrengthSliderMinimum = 0.05;
inline constexpr double tintStrengthSliderMaximum = 0.9;
// What a slider position stores: clamped to 0...1.
double tintStrengthFromSlider(double position);
// "55%": the strength in whole percent, halves away from zero.
std::string tintStrengthPercentText(double strength);

// "Click the active window to minimize": on for every behaviour but raising.
constexpr bool clickActiveWindowMinimizes(vantrel::core::TaskbarClickBehavior behavior)
{
    return behavior != vantrel::core::TaskbarClickBehavior::raiseOnly;
}
// Turning the switch on always stores the single-window behaviour.
constexpr vantrel::core::TaskbarClickBehavior clickBehaviorForSwitch(bool on)
{
    return on ? vantrel::core::TaskbarClickBehavior::minimizeFocused : vantrel::core::TaskbarClickBehavior::raiseOnly;
}

inline constexpr std::array<SegmentLabel<vantrel::core::TaskbarDisplayMode>, 2> taskbarDisplayModeOptions{{
    {vantrel::core::TaskbarDisplayMode::mainDisplay, "Main display only"},
    {vantrel::core::TaskbarDisplayMode::everyDisplay, "Every display"},
}};
inline constexpr std::array<SegmentLabel<vantrel::core::TaskbarPosition>, 3> taskbarPositionSegments{{
    {vantrel::core::TaskbarPosition::bottom, "Bottom"},
    {vantrel::core::TaskbarPosition::left, "Left edge"},
    {vantrel::core::TaskbarPosition::right, "Right edge"},
}};
inline constexpr std::array<SegmentLabel<vantrel::core::TaskbarTint>, 3> taskbarTintSegments{{
    {vantrel::core::TaskbarTint::glass, "Glass"},
    {vantrel::core::TaskbarTint::color, "Color"},
    {vantrel::core::TaskbarTint::gradient, "Gradient"},
}};

// The tint colour row: shown for a colour or a gradient, titled by which.
struct TintColorRow {
    bool shown = false;
    std::string_view title;
    std::string_view subtitle;
    // The gradient's second colour and the arrow before it.
    bool showsSecondColor = false;
};
TintColorRow tintColorRow(vantrel::core::TaskbarTint tint);

// `pinned` without any copy of `bundleID`, the others in their order.
std::vector<std::string> removingPin(std::vector<std::string> pinned, const std::string& bundleID);

} // namespace tervalin::settings
