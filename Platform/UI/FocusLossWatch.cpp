// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/FocusLossWatch.h"

#include "Platform/UI/X11FocusEvent.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <utility>

namespace platform {

FocusLossWatch::FocusLossWatch(QWidget& window, std::function<void()> lost)
    : window_(window),
      lost_(std::move(lost)),
      x11_(QGuiApplication::platformName() == QLatin1String("xcb"))
{
    window_.installEventFilter(this);
    if (x11_)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

FocusLossWatch::~FocusLossWatch()
{
    if (x11_ && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void FocusLossWatch::expectFocus()
{
    holdsFocus_ = x11_;
    lossPending_ = false;
}

bool FocusLossWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_ && event->type() == QEvent::ActivationChange) {
        // isHidden, not isVisible: a close that takes the activation away
        // has already marked the window hidden, and is no loss.
        if (window_.isActiveWindow()) {
            lossPending_ = false;
        } else if (!window_.isHidden()) {
            if (holdsFocus_)
                lossPending_ = true;
            else if (lost_)
                lost_();
        }
    }
    return false;
}

bool FocusLossWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    const auto focus = x11FocusEvent(eventType, message);
    const WId own = window_.internalWinId();
    // A move to a window inside ours keeps it ours.
    if (!focus || own == 0 || focus->window != own)
        return false;
    if (focus->in)
        holdsFocus_ = true;
    else if (focus->detail != XCB_NOTIFY_DETAIL_INFERIOR)
        serverTookFocus();
    return false;
}

void FocusLossWatch::serverTookFocus()
{
    holdsFocus_ = false;
    if (!lossPending_)
        return;
    // After Qt has handled this event: a FocusIn of ours that follows at
    // once gives the activation back first.
    QTimer::singleShot(0, this, [this] {
        if (!lossPending_ || window_.isActiveWindow() || window_.isHidden())
            return;
        lossPending_ = false;
        if (lost_)
            lost_();
    });
}

} // namespace platform
