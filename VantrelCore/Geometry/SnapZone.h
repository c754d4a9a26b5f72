// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonReader.h"
#include "Platform/Json/JsonValue.h"
#include "VantrelCore/Geometry/Rect.h"
#include "VantrelCore/Geometry/SnapRegion.h"

#include <string>

namespace vantrel::core {

// One display as snapping sees it: `frame` is the whole display, `visibleFrame`
// the part left by the menu bar and the Dock.
struct SnapScreenGeometry {
    std::string id;
    Rect frame;
    Rect visibleFrame;
    friend bool operator==(const SnapScreenGeometry&, const SnapScreenGeometry&) = default;
};

// A snap target: a region on the display whose `id` is `screenID`.
struct SnapZone {
    std::string screenID;
    SnapRegion region = SnapRegion::leftHalf;

    friend bool operator==(const SnapZone&, const SnapZone&) = default;
};

SnapZone decodeSnapZone(const platform::json::Reader& reader);
platform::json::Value encode(const SnapZone& zone);

} // namespace vantrel::core
