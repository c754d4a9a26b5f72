// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Views/TaskbarPreviewCloseButton.h"

#include "Platform/UI/SymbolView.h"
#include "Platform/UI/SystemColors.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace tervalin::window_agent {

namespace {

// Draws a small round button whose visibility is an opacity effect, driven by a property
// animation. setOpacity() jumps and fadeTo() glides, both on that one effect, and both stop a
// running fade first. Presses go to onPress whatever the opacity is.
constexpr qreal crossSize = 9;
constexpr int fadeMilliseconds = 120;

} // namespace

TaskbarPreviewCloseButton::TaskbarPreviewCloseButton(QWidget* parent)
    : QWidget(parent), fade_(new QGraphicsOpacityEffect(this)), fading_(new QPropertyAnimation(fade_, "opacity", this))
{
    fade_->setOpacity(1);
    setGraphicsEffect(fade_);
    fading_->setDuration(fadeMilliseconds);
    setFixedSize(side, side);
    setAccessibleName(QStringLiteral("Close window"));
    setCursor(Qt::ArrowCursor);
    auto* cross = new platform::SymbolView(QStringLiteral("xmark"), crossSize, Qt::white, this);
    // Comes after setFixedSize(), which makes rect() the full 18 by 18 face.
    cross->setGeometry(rect());
    // The cross is part of the button's face, not a target of its own.
    cross->setAttribute(Qt::WA_TransparentForMouseEvents);
}

qreal TaskbarPreviewCloseButton::opacity() const { return fade_->opacity(); }

void TaskbarPreviewCloseButton::setOpacity(qreal opacity)
{
    // A fade still running would overwrite the new value at its next step.
    fading_->stop();
    fade_->setOpacity(opacity);
}

void TaskbarPreviewCloseButton::fadeTo(qreal opacity)
{
    fading_->stop();
    // Starting from the present opacity avoids a jump when the pointer turns back midway: a fade
    // in stopped at 0.4 goes from 0.4 to 0, again over the full 120 ms.
    fading_->setStartValue(fade_->opacity());
    fading_->setEndValue(opacity);
    fading_->start();
}

void TaskbarPreviewCloseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hovered_ ? platform::systemColor(platform::SystemColor::systemRed, 0.95, palette())
                              : QColor::fromRgbF(0, 0, 0, 0.55f));
    painter.drawEllipse(QRectF(rect()));
}

void TaskbarPreviewCloseButton::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    hovered_ = true;
    update();
}

void TaskbarPreviewCloseButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    hovered_ = false;
    update();
}

void TaskbarPreviewCloseButton::mousePressEvent(QMouseEvent* event)
{
    // An accepted press does not go on to the card underneath, which would otherwise act on it as
    // a click.
    event->accept();
    if (onPress)
        onPress();
}

} // namespace tervalin::window_agent
