// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/EnumCases.h"

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

#include <vector>

namespace vantrel::core {

// Describes the tray section and the on-screen display settings nested in it. The enums reach JSON
// as text through their CaseNames tables, while the structs supply the defaults for records built
// in code. The decode and encode functions at the end translate whole structs and use those tables
// for the enum fields.
enum class TrayTileID { darkMode, display, screenshot, bluetooth, focus, sound };
enum class TrayOSDPosition { bottomCenter, center };
enum class TrayOSDStyle { windows, compact };

template <>
struct CaseNames<TrayTileID> {
    // These strings are what configuration files store, so changing one makes files with the old
    // name stop matching. The array size must grow with the entries: a size of 7 with six entries
    // would leave a blank one at the end.
    static constexpr std::array<EnumCase<TrayTileID>, 6> cases{{
        {TrayTileID::darkMode, "darkMode"},
        {TrayTileID::display, "display"},
        {TrayTileID::screenshot, "screenshot"},
        {TrayTileID::bluetooth, "bluetooth"},
        {TrayTileID::focus, "focus"},
        {TrayTileID::sound, "sound"},
    }};
};

template <>
struct CaseNames<TrayOSDPosition> {
    static constexpr std::array<EnumCase<TrayOSDPosition>, 2> cases{{
        {TrayOSDPosition::bottomCenter, "bottomCenter"},
        {TrayOSDPosition::center, "center"},
    }};
};

template <>
struct CaseNames<TrayOSDStyle> {
    static constexpr std::array<EnumCase<TrayOSDStyle>, 2> cases{{
        {TrayOSDStyle::windows, "windows"},
        {TrayOSDStyle::compact, "compact"},
    }};
};

// The tiles the settings offer: every tile except `sound`, in case order.
std::vector<TrayTileID> selectableTrayTiles();

// The volume and brightness on-screen display. Strict.
struct TrayOSDConfig {
    bool enabled = true;
    TrayOSDPosition position = TrayOSDPosition::bottomCenter;
    TrayOSDStyle style = TrayOSDStyle::windows;

    bool operator==(const TrayOSDConfig&) const = default;
};

// The tray section ("tray"). Strict: every key is required.
struct TrayConfig {
    bool clockFlyout = true;
    // `bluetooth` can be selected but is not among the four default tiles.
    std::vector<TrayTileID> quickToggles = {TrayTileID::darkMode, TrayTileID::display, TrayTileID::screenshot,
                                            TrayTileID::focus};
    TrayOSDConfig osd;
    bool hideRedundantSystemItems = false;

    // Compares the toggles in order, so {display, focus} and {focus, display} count as different
    // configurations.
    bool operator==(const TrayConfig&) const = default;
};

TrayOSDConfig decodeTrayOSDConfig(const platform::json::Reader& reader);
TrayConfig decodeTrayConfig(const platform::json::Reader& reader);
platform::json::Value encode(const TrayOSDConfig& config);
platform::json::Value encode(const TrayConfig& config);

} // namespace vantrel::core
