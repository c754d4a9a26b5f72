// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Json/JsonValue.h"
#include "VantrelCore/Geometry/Rect.h"

#include <cstdint>
#include <optional>

namespace tervalin::app {

// Whether another application shows a full-screen window on a display:
// an ordinary window (layer 0) of a process other than `ownProcessID`
// whose bounds lie within 2 pt of the display's bounds on every side. Both
// are in the window server's coordinates (origin top left). A list that is
// not a list, and entries that do not say their layer or bounds, count as
// no such window; an entry without an owner is not taken for one of ours.
bool showsFullScreenWindow(const std::optional<platform::json::Value>& windowList,
                           const vantrel::core::Rect& displayBounds, std::int32_t ownProcessID);

} // namespace tervalin::app
