// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/PopupActivationGuard.h"

#include "Platform/UI/X11FocusEvent.h"

#include <QApplication>
#include <QByteArray>
#include <QWidget>

#include <xcb/xcb.h>

namespace platform {

PopupActivationGuard::PopupActivationGuard() : x11_(QGuiApplication::platformName() == QLatin1String("xcb"))
{
    if (x11_)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

PopupActivationGuard::~PopupActivationGuard()
{
    if (x11_ && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool PopupActivationGuard::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    const auto focus = x11FocusEvent(eventType, message);
    // A grab's focus events tell of the grab (the popup's own among them),
    // not of where the keyboard's focus stays.
    if (!focus || focus->mode == XCB_NOTIFY_MODE_GRAB || focus->mode == XCB_NOTIFY_MODE_UNGRAB)
        return false;
    if (focus->in)
        focused_ = focus->window;
    // A move to a window inside it keeps the focus in the window.
    else if (focus->window == focused_ && focus->detail != XCB_NOTIFY_DETAIL_INFERIOR)
        focused_ = XCB_WINDOW_NONE;
    return false;
}

void PopupActivationGuard::popupClosing() const
{
    QWidget* active = QApplication::activeWindow();
    if (!x11_ || active == nullptr)
        return;
    const QWidget* holder = focused_ != XCB_WINDOW_NONE ? QWidget::find(focused_) : nullptr;
    if (holder != nullptr && holder->window() == active)
        return;
    // What Qt does itself once the server has taken the focus from our
    // windows; Qt 6.5 marks the call as its own, hence the quiet warning.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(nullptr);
    QT_WARNING_POP
}

} // namespace platform
