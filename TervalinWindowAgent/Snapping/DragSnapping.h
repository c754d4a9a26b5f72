// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/Snapping/SnapPreviewOutline.h"

#include "VantrelCore/Geometry/Rect.h"
#include "VantrelCore/Geometry/SnapZone.h"
#include "VantrelIPC/AgentCommanding.h"

#include <cstdint>
#include <optional>

namespace tervalin::window_agent {

class WindowAgentController;

// Snapping a window while it is dragged by its title bar. An update shows
// the outline of the zone under the pointer (a display's edge or corner),
// where the window would go; away from every zone it hides the outline and
// gives a window that was snapped before its pre-snap size back, around
// where it is now. A commit snaps the window into the outlined zone. Both
// act only while the pointer is over the focused window's title band, its
// top 44 points.
//
// The updates and commits, and the window work they lead to, run as actions
// on the Accessibility queue; the outline lives on the main thread. An
// outline that a configuration change made stale is never shown; the
// controller hides it with the other snap panels.
class DragSnapping {
public:
    static constexpr double titleBandHeight = 44;
    static constexpr double activationInset = 18;

    explicit DragSnapping(WindowAgentController& controller) : controller_(controller) {}

    // Inside their actions on the Accessibility queue; each answers once.
    void updateSnapPreview(vantrel::ipc::BoolReply reply);
    void commitSnapPreview(vantrel::ipc::BoolReply reply);
    // The focused window back at its pre-snap size; true when it went.
    bool restoreDragAway();
    // The focused window into the zone, while the pointer holds it by its
    // title band.
    bool applySnapPreview(const vantrel::core::SnapZone& zone);

    // Main thread.
    SnapPreviewOutline& outline() { return outline_; }
    void hideSnapPreview(vantrel::ipc::BoolReply reply);

private:
    // The pointer in screen space, when it holds the window by its title
    // band.
    std::optional<vantrel::core::Point> pointerOnTitleBand(const vantrel::core::Rect& windowFrame) const;
    // Main thread.
    void showSnapPreview(std::uint64_t generation, const std::optional<vantrel::core::SnapZone>& zone,
                         const std::optional<vantrel::core::Rect>& frame, vantrel::ipc::BoolReply reply);
    void finishSnapPreview(vantrel::ipc::BoolReply reply);

    WindowAgentController& controller_;
    // Main thread only.
    SnapPreviewOutline outline_;
};

} // namespace tervalin::window_agent
