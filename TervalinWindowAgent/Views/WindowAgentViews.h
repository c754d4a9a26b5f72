// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/Views/SnapAssistPanelView.h"
#include "TervalinWindowAgent/Views/SnapLayoutsPanelView.h"
#include "TervalinWindowAgent/Views/SnapPreviewPanel.h"
#include "TervalinWindowAgent/Views/SwitcherPanelView.h"
#include "TervalinWindowAgent/Views/TaskbarPreviewPanelView.h"

#include <memory>

namespace tervalin::window_agent {

class WindowAgentController;

// The window agent's panels, each drawing one of the controller's panel
// models. Made once the agent has started, on the main thread, and let go
// before the controller's last owner lets go.
class WindowAgentViews {
public:
    explicit WindowAgentViews(const std::shared_ptr<WindowAgentController>& controller);

    SwitcherPanelView& switcher() { return switcher_; }
    SnapPreviewPanel& snapPreview() { return snapPreview_; }
    TaskbarPreviewPanelView& taskbarPreview() { return taskbarPreview_; }
    SnapLayoutsPanelView& snapLayouts() { return snapLayouts_; }
    SnapAssistPanelView& snapAssist() { return snapAssist_; }

private:
    SwitcherPanelView switcher_;
    SnapPreviewPanel snapPreview_;
    TaskbarPreviewPanelView taskbarPreview_;
    SnapLayoutsPanelView snapLayouts_;
    SnapAssistPanelView snapAssist_;
};

} // namespace tervalin::window_agent
