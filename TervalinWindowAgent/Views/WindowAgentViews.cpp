// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Views/WindowAgentViews.h"

#include "TervalinWindowAgent/Snapping/DragSnapping.h"
#include "TervalinWindowAgent/WindowAgentController.h"

namespace tervalin::window_agent {

// Builds the panels in the order the class declares them; the snap preview gets only the
// drag-snapping outline, while the others get the shared controller itself.
WindowAgentViews::WindowAgentViews(const std::shared_ptr<WindowAgentController>& controller)
    : switcher_(controller)
    , snapPreview_(controller->dragSnapping().outline())
    , taskbarPreview_(controller)
    , snapLayouts_(controller)
    , snapAssist_(controller)
{
}

} // namespace tervalin::window_agent
