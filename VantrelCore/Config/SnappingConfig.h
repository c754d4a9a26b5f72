// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/KeyboardModifiers.h"
#include "VantrelCore/Config/SettingBounds.h"

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"

#include <cstdint>

namespace vantrel::core {

// Points of space around snapped windows.
inline constexpr BoundedInteger snappingGapBounds{0, 0, 32};

// The snapping section ("snapping"). Strict: every key is required.
struct SnappingConfig {
    bool edgeSnap = true;
    bool cornerSnap = true;
    bool dragTopMaximize = true;
    bool snapAssist = true;
    bool snapLayouts = true;
    // Held with the arrow keys, these snap the focused window.
    KeyboardModifiers tilingModifiers = KeyboardModifiers::command();
    std::int64_t gap = snappingGapBounds.defaultValue;
    bool crossDisplayMove = true;

    bool operator==(const SnappingConfig&) const = default;
};

SnappingConfig decodeSnappingConfig(const platform::json::Reader& reader);
platform::json::Value encode(const SnappingConfig& config);

} // namespace vantrel::core
