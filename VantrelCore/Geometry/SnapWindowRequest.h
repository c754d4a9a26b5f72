// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"
#include "VantrelCore/Geometry/SnapTilingDirection.h"

namespace vantrel::core {

// A snap hot key pressed, for the window agent to apply to the focused window
// (see keyboardSnapAction).
struct SnapWindowRequest {
    SnapTilingDirection direction = SnapTilingDirection::left;
    // A move past the display edge may continue onto the neighbouring display.
    bool moveAcrossDisplay = false;

    friend bool operator==(const SnapWindowRequest&, const SnapWindowRequest&) = default;
};

SnapWindowRequest decodeSnapWindowRequest(const platform::json::Reader& reader);
platform::json::Value encode(const SnapWindowRequest& request);

} // namespace vantrel::core
