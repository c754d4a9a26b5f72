// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/LauncherConfig.h"

#include "VantrelCore/Config/SectionCoding.h"

namespace vantrel::core {

using platform::json::Object;
using platform::json::Reader;
using platform::json::Value;

// Converts the launcher section to and from JSON. Decoding overlays the keys it finds on a default
// record, and encoding writes the full set of members under the same keys. Both trigger settings
// are kept whatever the mode, so switching between modes does not lose the other one.
LauncherConfig decodeLauncherConfig(const Reader& reader)
{
    reader.object();
    LauncherConfig config;
    decodeLenient(reader.member("triggerMode"), config.triggerMode, decodeCase<LauncherTriggerMode>);
    // Stored as a bare integer, such as 8 for command, unlike the hot key below, which is an
    // object; the lambda wraps the number without masking any bits.
    decodeLenient(reader.member("triggerModifier"), config.triggerModifier,
                  [](const Reader& value) { return KeyboardModifiers{value.integer()}; });
    decodeLenient(reader.member("triggerHotKey"), config.triggerHotKey, decodeKeyboardHotKey);
    decodeLenient(reader.member("searchApps"), config.searchApps, decodeBool);
    decodeLenient(reader.member("searchSettings"), config.searchSettings, decodeBool);
    // For a record below schema version 2, migrateConfigSchema sets this to true whatever was read
    // here.
    decodeLenient(reader.member("searchFiles"), config.searchFiles, decodeBool);
    // Repeats and empty strings pass through decoding; normalizeConfig removes them from both
    // lists.
    decodeLenient(reader.member("pinned"), config.pinned, decodeStringList);
    decodeLenient(reader.member("recent"), config.recent, decodeStringList);
    decodeLenient(reader.member("showRecents"), config.showRecents, decodeBool);
    return config;
}

Value encode(const LauncherConfig& config)
{
    Object object;
    object.emplace("triggerMode", encodeCase(config.triggerMode));
    object.emplace("triggerModifier", config.triggerModifier.rawValue);
    object.emplace("triggerHotKey", encode(config.triggerHotKey));
    object.emplace("searchApps", config.searchApps);
    object.emplace("searchSettings", config.searchSettings);
    object.emplace("searchFiles", config.searchFiles);
    object.emplace("pinned", encodeStringList(config.pinned));
    object.emplace("recent", encodeStringList(config.recent));
    object.emplace("showRecents", config.showRecents);
    return object;
}

} // namespace vantrel::core
