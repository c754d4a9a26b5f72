// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/Accessibility/AccessibilityAccess.h"
#include "TervalinWindowAgent/Snapping/SnapFrameFitting.h"

#include "Platform/Accessibility/AccessibilityElement.h"
#include "VantrelCore/Geometry/Rect.h"
#include "VantrelCore/Geometry/SnapTilingDirection.h"
#include "VantrelCore/Geometry/SnapZone.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tervalin::window_agent {

class WindowAgentController;

// Snapping the focused window: the snap hot keys (halves, two thirds and
// thirds on repeated presses, quarters, maximise, a move onto the
// neighbouring display, and back), and the machinery that Snap Layouts,
// Snap Assist and drag snapping share with them: the displays as snapping sees them, a
// zone's frame fitted to the window's own size limits, and the frame each
// window had before it was first snapped.
//
// The pre-snap frame is taken when a window without one is snapped or moved,
// so a series of snaps keeps the frame from before the first; it goes when
// the window is restored (by the down key, or by dragging it away). A snap
// or move the application refuses keeps it too: the window may have moved
// part of the way (its position taken, its size not), and the down key
// still takes it back.
//
// Every zone snap that lands hands its zone to Snap Assist, which offers the
// other half after a half and ends its offer after any other zone; a move
// or a restore ends the offer too.
//
// Runs inside actions on the Accessibility queue.
class WindowSnapping {
public:
    // How close a window must be to a zone's frame to count as in it.
    static constexpr double zoneMatchTolerance = 1.5;

    explicit WindowSnapping(WindowAgentController& controller) : controller_(controller) {}

    // A snap hot key: what the direction does to the focused window. False
    // with Windows mode off, with every way of snapping off (Snap Assist
    // alone does not count), without a focused window, when there is nothing
    // to do, and when the application refuses the frame.
    bool snapFocusedWindow(vantrel::core::SnapTilingDirection direction, bool moveAcrossDisplay);
    // The focused window into the zone, fitted to its size limits. Its
    // callers gate it; the frame write refuses while Windows mode is off.
    bool snapFocusedWindow(const vantrel::core::SnapZone& zone);

    // The displays as snapping sees them now, with the strip cut off.
    std::vector<vantrel::core::SnapScreenGeometry> snapScreenGeometries() const;
    // The zone frame fitted to the window's limits as its application tells
    // them.
    vantrel::core::Rect clampedSnapFrame(vantrel::core::SnapRegion region, const platform::AccessibilityElement& window,
                                         const vantrel::core::Rect& zoneFrame, const vantrel::core::Rect& bounds) const;

    std::optional<vantrel::core::Rect> preSnapFrame(std::uint32_t windowID) const;
    void forgetPreSnapFrame(std::uint32_t windowID) { preSnapFrames_.erase(windowID); }
    // Records the frame the window has now (`current`) as its pre-snap frame
    // when it has none, then writes `frame` to it; true when the window took
    // the frame. The record stays whatever the write comes to.
    bool recordPreSnapFrameAndSetFrame(std::uint32_t windowID, const vantrel::core::Rect& current,
                                       const platform::AccessibilityElement& window, const vantrel::core::Rect& frame);

private:
    using FocusedWindow = AccessibilityAccess::FocusedWindow;

    // A successful snap hands the zone and the window to Snap Assist.
    bool snapIntoZone(const FocusedWindow& window, const vantrel::core::SnapZone& zone,
                      const std::vector<vantrel::core::SnapScreenGeometry>& screens, std::int64_t gap);
    bool recordPreSnapFrameAndSetFrame(const FocusedWindow& window, const vantrel::core::Rect& frame)
    {
        return recordPreSnapFrameAndSetFrame(window.windowID, window.frame, window.element, frame);
    }
    bool restore(const FocusedWindow& window);
    WindowSizeLimits sizeLimits(const platform::AccessibilityElement& window) const;

    WindowAgentController& controller_;
    std::map<std::uint32_t, vantrel::core::Rect> preSnapFrames_;
};

} // namespace tervalin::window_agent
