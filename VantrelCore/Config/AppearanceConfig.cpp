// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/AppearanceConfig.h"

namespace vantrel::core {

using platform::json::Object;
using platform::json::Reader;
using platform::json::Value;

// Converts the appearance section and its two nested records to and from JSON. The section's
// decoder hands the "sounds" and "cursor" members to their own decoders, and its encoder nests
// their encoded objects under the same keys. No decoder here falls back to a member initialiser:
// each field is taken from its key.
AppearanceSoundsConfig decodeAppearanceSoundsConfig(const Reader& reader)
{
    reader.object();
    return {reader.member("enabled").boolean(), decodeCase<VantrelSoundSet>(reader.member("set"))};
}

AppearanceCursorConfig decodeAppearanceCursorConfig(const Reader& reader)
{
    reader.object();
    // Filled by position, so these three flags must stay in the order the struct declares them;
    // swapping two would still compile.
    return {
        reader.member("showSupportedOnly").boolean(),
        reader.member("largerPointerHint").boolean(),
        reader.member("contrastHint").boolean(),
    };
}

AppearanceConfig decodeAppearanceConfig(const Reader& reader)
{
    reader.object();
    return {
        decodeCase<VantrelAccent>(reader.member("accent")),
        decodeAppearanceSoundsConfig(reader.member("sounds")),
        decodeAppearanceCursorConfig(reader.member("cursor")),
        decodeCase<WindowControlsPlacement>(reader.member("windowControls")),
    };
}

Value encode(const AppearanceSoundsConfig& config)
{
    return Object{{"enabled", config.enabled}, {"set", encodeCase(config.set)}};
}

Value encode(const AppearanceCursorConfig& config)
{
    return Object{
        {"showSupportedOnly", config.showSupportedOnly},
        {"largerPointerHint", config.largerPointerHint},
        {"contrastHint", config.contrastHint},
    };
}

// The nested encode calls pick their overload by the record's type.
Value encode(const AppearanceConfig& config)
{
    Object object;
    object.emplace("accent", encodeCase(config.accent));
    object.emplace("sounds", encode(config.sounds));
    object.emplace("cursor", encode(config.cursor));
    object.emplace("windowControls", encodeCase(config.windowControls));
    return object;
}

} // namespace vantrel::core
