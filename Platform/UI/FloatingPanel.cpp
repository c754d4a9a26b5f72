// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/FloatingPanel.h"


namespace platform {

// Qt::Tool makes it a utility window for the window manager.
FloatingPanel::FloatingPanel()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
{
    // No activation on show (the window manager is told the window wants
    // no focus and was not asked for by a user action).
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

FloatingPanel::~FloatingPanel() = default;

void FloatingPanel::orderFront()
{
    show();
    raise();
}

void FloatingPanel::orderOut() { hide(); }

void FloatingPanel::showEvent(QShowEvent* event)
{
    taskbarMark_.beforeMap();
    QWidget::showEvent(event);
}

void FloatingPanel::setPointerTracking(std::function<void(bool inside)> handler)
{
    pointerTracking_ = std::move(handler);
}

// A window hidden under the pointer is sent no leave.
void FloatingPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    setPointerInside(false);
}

// Moving between the panel's own widgets sends the panel itself neither.
void FloatingPanel::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setPointerInside(true);
}

void FloatingPanel::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setPointerInside(false);
}

void FloatingPanel::setPointerInside(bool inside)
{
    if (pointerInside_ == inside)
        return;
    pointerInside_ = inside;
    if (pointerTracking_)
        pointerTracking_(inside);
}

} // namespace platform
