// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/SnappingConfig.h"
#include "VantrelCore/Geometry/Rect.h"
#include "VantrelCore/Geometry/SnapKeyboardAction.h"
#include "VantrelCore/Geometry/SnapTilingDirection.h"
#include "VantrelCore/Geometry/SnapZone.h"

#include <cstdint>
#include <optional>
#include <vector>

// Window snapping as pure geometry, so the window agent, which moves windows,
// and every other caller agree to the point. Of SnappingConfig these read
// edgeSnap, cornerSnap, dragTopMaximize and crossDisplayMove; the gap always
// comes from the argument (callers pass the configured gap). All frames are
// in bottom-left global coordinates.
namespace vantrel::core {

// The zone under a dragged window's pointer: the display edge or corner within
// `activationInset` points (at least 1) of the pointer.
std::optional<SnapZone> snapZoneForPointer(Point point, const std::vector<SnapScreenGeometry>& screens,
                                           const SnappingConfig& config, double activationInset);

// The frame of a zone on its display's visible frame, `gap` points from the
// visible frame's edges and between neighbouring zones. None when no screen
// has the zone's id.
std::optional<Rect> frameForSnapZone(const SnapZone& zone, const std::vector<SnapScreenGeometry>& screens,
                                     std::int64_t gap);

// The zone offered next after a snap: the opposite half after a half.
std::optional<SnapZone> snapAssistZone(const SnapZone& after);

// The first zone (screens in order, then regions in declaration order) whose
// frame is within `tolerance` of `frame` in minX, minY, width and height.
std::optional<SnapZone> snapZoneMatchingFrame(const Rect& frame, const std::vector<SnapScreenGeometry>& screens,
                                              std::int64_t gap, double tolerance);

// What a snap hot key does to the focused window: the left and right cycles
// (half, two thirds, third), quarters and maximise up and down, restore down,
// or a move onto the neighbouring display.
std::optional<SnapKeyboardAction> keyboardSnapAction(SnapTilingDirection direction, const Rect& focusedFrame,
                                                     const std::vector<SnapScreenGeometry>& screens,
                                                     const SnappingConfig& config, std::int64_t gap,
                                                     bool moveAcrossDisplay);

// The frame of a snapped window that is dragged away: its size from before
// snapping (shrunk to fit the display), centred on where it is now and kept
// inside the visible frame.
Rect dragAwayRestoreFrame(const Rect& originalFrame, const Rect& currentFrame,
                          const std::vector<SnapScreenGeometry>& screens);

// The display a window is on: the first whose frame contains the window's
// centre, else the first display; none only for an empty list.
const SnapScreenGeometry* screenOfWindow(const Rect& frame, const std::vector<SnapScreenGeometry>& screens);

} // namespace vantrel::core
