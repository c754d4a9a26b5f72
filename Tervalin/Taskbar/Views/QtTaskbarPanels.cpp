// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Views/QtTaskbarPanels.h"

#include "Tervalin/Taskbar/Views/QtStripPanel.h"

#include <QGuiApplication>

namespace tervalin::app {

// Makes the strip and tray panels, giving each its own copy of the sources or the flyout maker.
// The strips share the X11 dock through a plain pointer, so this object has to outlive them.
QtTaskbarPanels::QtTaskbarPanels(TaskbarStripViewSources sources, TrayFlyoutMaker makeFlyout)
    : sources_(std::move(sources)), makeFlyout_(std::move(makeFlyout))
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        dock_ = std::make_unique<platform::X11DockWindow>();
}

std::unique_ptr<TaskbarPanel> QtTaskbarPanels::makeStripPanel(const std::string& displayID, StripPanelActions actions)
{
    return std::make_unique<QtStripPanel>(sources_, std::move(actions), displayID, dock_.get());
}

std::unique_ptr<TaskbarTrayPanel> QtTaskbarPanels::makeTrayPanel()
{
    return std::make_unique<QtTrayPanel>(makeFlyout_);
}

} // namespace tervalin::app
