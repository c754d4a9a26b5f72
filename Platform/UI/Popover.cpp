// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/Popover.h"

#include "Platform/UI/FocusLossWatch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace platform {

namespace {

// Between the anchor and the popover.
constexpr int anchorGap = 4;

} // namespace

// The callback dismisses only after the popover has been the active window during this showing, so
// a focus report that arrives before activation cannot close it at once.
Popover::Popover(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    focusLoss_ = std::make_unique<FocusLossWatch>(*this, [this] {
        if (wasActive_)
            dismiss();
    });
}

Popover::~Popover() = default;

// Deletes the earlier content, which also takes it out of the layout; null leaves the popover
// empty.
void Popover::setContentWidget(QWidget* content)
{
    delete content_;
    content_ = content;
    if (content_)
        layout()->addWidget(content_);
}

// For a 200x100 popover, an anchor (100, 1056, 20, 24) and a free area (0, 0, 1920, 1056), x is
// 109 - 100 = 9. Below would be y 1084, past the area, so it goes above at 1056 - 4 - 100 = 952.
QRect Popover::placement(const QRect& anchor, const QSize& size, const QRect& available)
{
    int x = anchor.center().x() - size.width() / 2;
    // The inner max keeps clamp's upper bound from falling under its lower one when the popover is
    // wider than the area; the left edge then wins.
    x = std::clamp(x, available.left(), std::max(available.left(), available.right() + 1 - size.width()));
    int y = anchor.bottom() + 1 + anchorGap;
    if (y + size.height() > available.bottom() + 1 && anchor.top() - anchorGap - size.height() >= available.top())
        y = anchor.top() - anchorGap - size.height();
    // With room neither below nor above, the popover is pushed into the area and may cover the
    // anchor.
    y = std::clamp(y, available.top(), std::max(available.top(), available.bottom() + 1 - size.height()));
    return {QPoint(x, y), size};
}

void Popover::showRelativeTo(const QRect& anchor)
{
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    const QSize size = layout()->totalSizeHint().expandedTo(this->size()).boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    setGeometry(screen != nullptr ? placement(anchor, size, screen->availableGeometry()) : QRect(anchor.bottomLeft(), size));
    focusLoss_->expectFocus();
    show();
    raise();
    activateWindow();
}

bool Popover::wasDismissedWithin(std::chrono::milliseconds interval) const
{
    return dismissed_.isValid() && dismissed_.elapsed() <= interval.count();
}

void Popover::showEvent(QShowEvent* event)
{
    wasActive_ = false;
    qApp->installEventFilter(this);
    QWidget::showEvent(event);
}

// Any hide reports closed(), not just one through dismiss().
void Popover::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
    emit closed();
}

void Popover::changeEvent(QEvent* event)
{
    // Losing the activation again dismisses it (focusLoss_).
    if (event->type() == QEvent::ActivationChange && !isHidden() && isActiveWindow())
        wasActive_ = true;
    QWidget::changeEvent(event);
}

bool Popover::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget->window() != this)
            dismiss();
        break;
    }
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            dismiss();
            // Consumed, so the focused widget does not act on the same Escape.
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void Popover::dismiss()
{
    if (isHidden())
        return;
    // Started before hide(), which emits closed() on the way, so a listener asking
    // wasDismissedWithin() already gets the new time.
    dismissed_.start();
    hide();
}

} // namespace platform
