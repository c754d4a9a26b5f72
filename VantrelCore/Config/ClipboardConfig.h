// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/KeyboardHotKey.h"

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

namespace vantrel::core {

// The clipboard section ("clipboard"): a copy of the application's own switch
// and hot key, so the input agent can catch the hot key. Strict.
struct ClipboardConfig {
    bool enabled = true;
    KeyboardHotKey hotKey = KeyboardHotKey::defaultClipboard();

    bool operator==(const ClipboardConfig&) const = default;
};

ClipboardConfig decodeClipboardConfig(const platform::json::Reader& reader);
platform::json::Value encode(const ClipboardConfig& config);

} // namespace vantrel::core
