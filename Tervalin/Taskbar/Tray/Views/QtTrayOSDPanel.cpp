// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/Views/QtTrayOSDPanel.h"

#include "Tervalin/Taskbar/Tray/Views/TrayOSDView.h"

#include <cmath>

namespace tervalin::app {

// Implements the on-screen display's panel as a thin layer over one TrayOSDView, which is itself
// the top-level window. Size, opacity and visibility are read back from that view and not stored
// here.
QtTrayOSDPanel::QtTrayOSDPanel() : view_(std::make_unique<TrayOSDView>())
{
    // A tool tip's kind of window: no frame, no focus, above everything,
    // not managed, so it follows the user to every workspace.
    view_->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    view_->setAttribute(Qt::WA_ShowWithoutActivating);
    view_->setAttribute(Qt::WA_TranslucentBackground);
    view_->setWindowTitle(QStringLiteral("Tervalin On-Screen Display"));
}

// Defined here because unique_ptr needs the complete TrayOSDView to delete it, and the header only
// declares that class.
QtTrayOSDPanel::~QtTrayOSDPanel() = default;

void QtTrayOSDPanel::setCard(TrayOSDKind kind, vantrel::core::TrayOSDStyle style) { view_->setCard(kind, style); }

double QtTrayOSDPanel::width() const { return view_->width(); }
double QtTrayOSDPanel::height() const { return view_->height(); }

void QtTrayOSDPanel::setFrame(const platform::ScreenRect& frame)
{
    // Only the position is used; the view keeps its own size. Halves round away from zero, so an x
    // of 860.5 becomes 861.
    view_->move(static_cast<int>(std::lround(frame.x)), static_cast<int>(std::lround(frame.y)));
}

void QtTrayOSDPanel::setAlpha(double alpha) { view_->setWindowOpacity(alpha); }
double QtTrayOSDPanel::alpha() const { return view_->windowOpacity(); }

void QtTrayOSDPanel::orderFront()
{
    view_->show();
    // show() does not restack a window that is already visible, so it is raised as well.
    view_->raise();
}

void QtTrayOSDPanel::orderOut() { view_->hide(); }

bool QtTrayOSDPanel::isVisible() const { return view_->isVisible(); }

} // namespace tervalin::app
