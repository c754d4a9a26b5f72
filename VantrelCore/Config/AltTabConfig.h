// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/EnumCases.h"

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

namespace vantrel::core {

// Which switcher Alt+Tab drives: our own panel ("Tervalin"), or the
// desktop's own ("Overview", "App windows"), which then keeps its binding of
// the chord.
enum class AltTabStyle { custom, missionControl, appExpose };
enum class AltTabScope { allSpaces, currentSpace, display };
enum class AltTabOrder { mru, positional };
enum class AltTabThumbnailQuality { balanced, high, low };

template <>
struct CaseNames<AltTabStyle> {
    static constexpr std::array<EnumCase<AltTabStyle>, 3> cases{{
        {AltTabStyle::custom, "custom"},
        {AltTabStyle::missionControl, "missionControl"},
        {AltTabStyle::appExpose, "appExpose"},
    }};
};

template <>
struct CaseNames<AltTabScope> {
    static constexpr std::array<EnumCase<AltTabScope>, 3> cases{{
        {AltTabScope::allSpaces, "allSpaces"},
        {AltTabScope::currentSpace, "currentSpace"},
        {AltTabScope::display, "display"},
    }};
};

template <>
struct CaseNames<AltTabOrder> {
    static constexpr std::array<EnumCase<AltTabOrder>, 2> cases{{
        {AltTabOrder::mru, "mru"},
        {AltTabOrder::positional, "positional"},
    }};
};

template <>
struct CaseNames<AltTabThumbnailQuality> {
    static constexpr std::array<EnumCase<AltTabThumbnailQuality>, 3> cases{{
        {AltTabThumbnailQuality::balanced, "balanced"},
        {AltTabThumbnailQuality::high, "high"},
        {AltTabThumbnailQuality::low, "low"},
    }};
};

// The Alt-Tab section ("altTab"). Lenient: a missing or null key takes the
// member initialiser, which is also the default.
struct AltTabConfig {
    bool enabled = true;
    AltTabStyle style = AltTabStyle::custom;
    AltTabScope scope = AltTabScope::allSpaces;
    AltTabOrder order = AltTabOrder::mru;
    bool includeMinimized = true;
    // Also take Command-Tab as a switcher chord; off leaves it to the system.
    bool captureCmdTab = false;
    AltTabThumbnailQuality thumbnailQuality = AltTabThumbnailQuality::balanced;

    // Alt+Tab (and Super+Tab when captured) opens our own switcher: on, with
    // our style. With another style the chords stay the desktop's, so that
    // its own switcher answers them: nothing of ours takes them, and the
    // window manager keeps its binding.
    bool drivesOwnSwitcher() const { return enabled && style == AltTabStyle::custom; }

    bool operator==(const AltTabConfig&) const = default;
};

AltTabConfig decodeAltTabConfig(const platform::json::Reader& reader);
platform::json::Value encode(const AltTabConfig& config);

} // namespace vantrel::core
