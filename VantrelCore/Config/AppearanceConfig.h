// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/EnumCases.h"

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

namespace vantrel::core {

// Defines the appearance settings as plain records, with the enums they use and the text each enum
// value has in JSON. The CaseNames tables tie each enumerator to its name, and the decoders and
// encoders declared at the end go through them. The section record holds the sounds and cursor
// records by value, so copying or comparing it covers them too.
enum class VantrelAccent { vantrelBlue, graphite, green, amber };
enum class VantrelSoundSet { windowsSoft, minimal };
enum class WindowControlsPlacement { native, right };

template <>
struct CaseNames<VantrelAccent> {
    // A new enumerator needs an entry here and a larger count; raising the count alone would
    // compile and leave a value-initialised entry at the end.
    static constexpr std::array<EnumCase<VantrelAccent>, 4> cases{{
        {VantrelAccent::vantrelBlue, "vantrelBlue"},
        {VantrelAccent::graphite, "graphite"},
        {VantrelAccent::green, "green"},
        {VantrelAccent::amber, "amber"},
    }};
};

template <>
struct CaseNames<VantrelSoundSet> {
    static constexpr std::array<EnumCase<VantrelSoundSet>, 2> cases{{
        {VantrelSoundSet::windowsSoft, "windowsSoft"},
        {VantrelSoundSet::minimal, "minimal"},
    }};
};

template <>
struct CaseNames<WindowControlsPlacement> {
    static constexpr std::array<EnumCase<WindowControlsPlacement>, 2> cases{{
        {WindowControlsPlacement::native, "native"},
        {WindowControlsPlacement::right, "right"},
    }};
};

// Event and feedback sounds. Strict.
struct AppearanceSoundsConfig {
    bool enabled = false;
    VantrelSoundSet set = VantrelSoundSet::windowsSoft;

    bool operator==(const AppearanceSoundsConfig&) const = default;
};

// Flags of the pointer-accessibility hints, which refer the user to the
// system's own pointer size and contrast settings. Strict.
struct AppearanceCursorConfig {
    bool showSupportedOnly = true;
    bool largerPointerHint = false;
    bool contrastHint = false;

    bool operator==(const AppearanceCursorConfig&) const = default;
};

// The appearance section ("appearance"). Strict, nested records too.
struct AppearanceConfig {
    // These initialisers apply when a document has no "appearance" key, since decodeDocument then
    // skips the section's decoder and leaves the default record.
    VantrelAccent accent = VantrelAccent::vantrelBlue;
    AppearanceSoundsConfig sounds;
    AppearanceCursorConfig cursor;
    WindowControlsPlacement windowControls = WindowControlsPlacement::native;

    // Compares member by member, so a field added later is included without a change here.
    bool operator==(const AppearanceConfig&) const = default;
};

AppearanceSoundsConfig decodeAppearanceSoundsConfig(const platform::json::Reader& reader);
AppearanceCursorConfig decodeAppearanceCursorConfig(const platform::json::Reader& reader);
AppearanceConfig decodeAppearanceConfig(const platform::json::Reader& reader);
platform::json::Value encode(const AppearanceSoundsConfig& config);
platform::json::Value encode(const AppearanceCursorConfig& config);
platform::json::Value encode(const AppearanceConfig& config);

} // namespace vantrel::core
