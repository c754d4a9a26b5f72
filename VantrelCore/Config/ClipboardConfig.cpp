// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelCore/Config/ClipboardConfig.h"

namespace vantrel::core {

// Converts the clipboard section to and from JSON, leaving the hot key to its own decoder and
// encoder, so its format is defined in one place.
ClipboardConfig decodeClipboardConfig(const platform::json::Reader& reader)
{
    reader.object();
    return {reader.member("enabled").boolean(), decodeKeyboardHotKey(reader.member("hotKey"))};
}

platform::json::Value encode(const ClipboardConfig& config)
{
    platform::json::Object object;
    object.emplace("enabled", config.enabled);
    object.emplace("hotKey", encode(config.hotKey));
    return object;
}

} // namespace vantrel::core
