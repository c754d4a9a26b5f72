// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/TaskbarStripHosts.h"
#include "Tervalin/Taskbar/Views/QtTrayPanel.h"
#include "Tervalin/Taskbar/Views/TaskbarStripView.h"

#include "Platform/UI/X11DockWindow.h"

#include <memory>

namespace tervalin::app {

// The toolkit's strip and tray panels, made for the strip controller.
class QtTaskbarPanels final : public TaskbarPanelMaker {
public:
    QtTaskbarPanels(TaskbarStripViewSources sources, TrayFlyoutMaker makeFlyout);

    std::unique_ptr<TaskbarPanel> makeStripPanel(const std::string& displayID, StripPanelActions actions) override;
    std::unique_ptr<TaskbarTrayPanel> makeTrayPanel() override;

private:
    TaskbarStripViewSources sources_;
    TrayFlyoutMaker makeFlyout_;
    // Only on X11.
    std::unique_ptr<platform::X11DockWindow> dock_;
};

} // namespace tervalin::app
