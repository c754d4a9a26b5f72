// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DisplayList.h"
#include "VantrelCore/Config/VantrelConfig.h"
#include "VantrelCore/Geometry/Rect.h"
#include "VantrelCore/Geometry/SnapZone.h"

#include <string>
#include <vector>

namespace tervalin::window_agent {

// The displays as snapping and the taskbar's reserved edge see them: named
// by their numbers in decimal, in the desktop's order. A display without a
// number cannot be named, so it carries no strip and is never a snap target.

vantrel::core::Rect screenRect(const platform::DisplayRect& rect);

// The names of every numbered display, in order.
std::vector<std::string> availableDisplayIDs(const std::vector<platform::DisplayScreen>& screens);

// What the taskbar strip leaves of the display's visible frame, laid out in
// the display's points (the strip's size is given in points) and given in
// pixels.
vantrel::core::Rect usableFrameOf(const platform::DisplayScreen& screen, const std::string& displayID,
                                  const vantrel::core::VantrelConfig& config,
                                  const std::vector<std::string>& availableDisplayIDs);

// One entry per numbered display, in order: its frame, and as its visible
// frame the part the taskbar strip leaves (so a snapped window never covers
// the strip).
std::vector<vantrel::core::SnapScreenGeometry> snapScreenGeometries(
    const std::vector<platform::DisplayScreen>& screens, const vantrel::core::VantrelConfig& config);

} // namespace tervalin::window_agent
