// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/SegmentLabel.h"

#include "VantrelCore/Config/AltTabConfig.h"

#include <array>

namespace tervalin::settings {

// The Alt-Tab panel's segments, one per case in declaration order.
inline constexpr std::array<SegmentLabel<vantrel::core::AltTabStyle>, 3> altTabStyleSegments{{
    {vantrel::core::AltTabStyle::custom, "Tervalin"},
    {vantrel::core::AltTabStyle::missionControl, "Overview"},
    {vantrel::core::AltTabStyle::appExpose, "App windows"},
}};
inline constexpr std::array<SegmentLabel<vantrel::core::AltTabScope>, 3> altTabScopeSegments{{
    {vantrel::core::AltTabScope::allSpaces, "All Workspaces"},
    {vantrel::core::AltTabScope::currentSpace, "Current"},
    {vantrel::core::AltTabScope::display, "Display"},
}};
inline constexpr std::array<SegmentLabel<vantrel::core::AltTabOrder>, 2> altTabOrderSegments{{
    {vantrel::core::AltTabOrder::mru, "MRU"},
    {vantrel::core::AltTabOrder::positional, "Position"},
}};
inline constexpr std::array<SegmentLabel<vantrel::core::AltTabThumbnailQuality>, 3> altTabQualitySegments{{
    {vantrel::core::AltTabThumbnailQuality::balanced, "Balanced"},
    {vantrel::core::AltTabThumbnailQuality::high, "High"},
    {vantrel::core::AltTabThumbnailQuality::low, "Low"},
}};

// Scope, order, minimised windows, Super+Tab and thumbnails only mean
// something to our own switcher; while Alt+Tab stays the desktop's own
// they stay stored but cannot be changed.
constexpr bool altTabSwitcherRowsEnabled(vantrel::core::AltTabStyle style)
{
    return style == vantrel::core::AltTabStyle::custom;
}

} // namespace tervalin::settings
