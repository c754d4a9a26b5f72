// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/AltTabConfig.h"

#include "VantrelCore/Config/SectionCoding.h"

namespace vantrel::core {

// Translates the Alt-Tab section between its JSON object and the record. Decoding starts from a
// default record and lets each key replace only its own field, so a section holding just style
// "appExpose" still has enabled true and order mru. Encoding writes every field, defaults
// included.
AltTabConfig decodeAltTabConfig(const platform::json::Reader& reader)
{
    reader.object();
    AltTabConfig config;
    decodeLenient(reader.member("enabled"), config.enabled, decodeBool);
    decodeLenient(reader.member("style"), config.style, decodeCase<AltTabStyle>);
    decodeLenient(reader.member("scope"), config.scope, decodeCase<AltTabScope>);
    decodeLenient(reader.member("order"), config.order, decodeCase<AltTabOrder>);
    decodeLenient(reader.member("includeMinimized"), config.includeMinimized, decodeBool);
    decodeLenient(reader.member("captureCmdTab"), config.captureCmdTab, decodeBool);
    decodeLenient(reader.member("thumbnailQuality"), config.thumbnailQuality, decodeCase<AltTabThumbnailQuality>);
    return config;
}

// Keys must match those read above: decodeDocument compares the raw section with this output to
// work out which fields to preserve.
platform::json::Value encode(const AltTabConfig& config)
{
    return platform::json::Object{
        {"enabled", config.enabled},
        {"style", encodeCase(config.style)},
        {"scope", encodeCase(config.scope)},
        {"order", encodeCase(config.order)},
        {"includeMinimized", config.includeMinimized},
        {"captureCmdTab", config.captureCmdTab},
        {"thumbnailQuality", encodeCase(config.thumbnailQuality)},
    };
}

} // namespace vantrel::core
