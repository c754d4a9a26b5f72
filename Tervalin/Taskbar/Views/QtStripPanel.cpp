// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Views/QtStripPanel.h"

#include "Tervalin/Taskbar/Views/QtTaskbarEventMonitors.h"
#include "Tervalin/Taskbar/Views/TaskbarScreenSpace.h"

#include "Platform/UI/QtDevicePixels.h"

#include <QVBoxLayout>
#include <QWindow>

namespace tervalin::app {

namespace {

platform::X11Area areaOf(const QRect& device) { return {device.x(), device.y(), device.width(), device.height()}; }

} // namespace

QtStripPanel::QtStripPanel(TaskbarStripViewSources sources, StripPanelActions actions, const std::string& displayID,
                           platform::X11DockWindow* dock)
    : window_(std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                                                     | Qt::NoDropShadowWindowHint)),
      dock_(dock)
{
    window_->setWindowTitle(QStringLiteral("Tervalin Taskbar"));
    window_->setAttribute(Qt::WA_ShowWithoutActivating);
    window_->setAttribute(Qt::WA_TranslucentBackground);
    window_->setFocusPolicy(Qt::NoFocus);
    window_->setGeometry(0, 0, 720, 62);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new TaskbarStripView(std::move(sources), std::move(actions), displayID, window_.get());
    layout->addWidget(view_);
    // The native window exists from here on, so events can name it. The
    // dock type reaches it only once it exists; it comes first, before the
    // types the toolkit adds for a frameless window.
    window_->winId();
    window_->setAttribute(Qt::WA_X11NetWmWindowTypeDock);
}

QtStripPanel::~QtStripPanel() = default;

PanelWindow QtStripPanel::window() const { return panelWindow(window_->windowHandle()); }

vantrel::core::Rect QtStripPanel::frame() const { return windowFrame(*window_); }

void QtStripPanel::setFrame(const vantrel::core::Rect& frame)
{
    placeWindow(*window_, frame);
    reserveEdge();
}

bool QtStripPanel::isVisible() const { return window_->isVisible(); }

void QtStripPanel::orderFront()
{
    // Every virtual desktop has the strip and keeps its edge; the window
    // manager forgets that each time the strip is ordered out.
    if (dock_ != nullptr && !window_->isVisible())
        dock_->keepOnEveryDesktop(static_cast<std::uint32_t>(window_->winId()));
    window_->show();
    window_->raise();
    reserveEdge();
}

void QtStripPanel::orderOut() { window_->hide(); }

void QtStripPanel::reserveEdge()
{
    if (dock_ == nullptr || !window_->isVisible())
        return;
    std::vector<platform::X11Area> monitors;
    for (const auto& screen : platform::deviceScreens())
        monitors.push_back(areaOf(screen.frame));
    dock_->reserve(static_cast<std::uint32_t>(window_->winId()), areaOf(platform::deviceGeometry(*window_)), monitors);
}

} // namespace tervalin::app
