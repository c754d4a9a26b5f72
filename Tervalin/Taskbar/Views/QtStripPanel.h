// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/TaskbarStripHosts.h"
#include "Tervalin/Taskbar/Views/TaskbarStripView.h"

#include "Platform/UI/X11DockWindow.h"

#include <QWidget>

#include <memory>
#include <string>

namespace tervalin::app {

// A display's strip on the desktop: a window of its own, titled "Tervalin
// Taskbar", holding the strip view. On X11 it is a dock window
// (_NET_WM_WINDOW_TYPE_DOCK) on every virtual desktop (sticky): the window
// manager keeps it above other windows and undecorated, and on each
// desktop it reserves its screen edge (_NET_WM_STRUT_PARTIAL), so
// maximised windows of other programs stop at the strip. It never takes the keyboard focus. Main thread only.
class QtStripPanel final : public TaskbarPanel {
public:
    // `dock` may be null (not on X11): the panel reserves nothing.
    QtStripPanel(TaskbarStripViewSources sources, StripPanelActions actions, const std::string& displayID,
                 platform::X11DockWindow* dock);
    ~QtStripPanel() override;

    PanelWindow window() const override;
    vantrel::core::Rect frame() const override;
    void setFrame(const vantrel::core::Rect& frame) override;
    bool isVisible() const override;
    void orderFront() override;
    void orderOut() override;

    QWidget& widget() { return *window_; }
    TaskbarStripView& view() { return *view_; }

private:
    void reserveEdge();

    std::unique_ptr<QWidget> window_;
    TaskbarStripView* view_;
    platform::X11DockWindow* dock_;
};

} // namespace tervalin::app
