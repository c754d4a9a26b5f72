// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Views/SnapLayoutButton.h"

#include "Platform/UI/SystemColors.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace tervalin::window_agent {

using platform::SystemColor;
using platform::systemColor;

namespace {

// Paints a text button of fixed height and runs its handler on the mouse press, without waiting
// for the release. The title and handler cannot change after construction, so there is no state to
// repaint for.
constexpr qreal cornerRadius = 8;

} // namespace

SnapLayoutButton::SnapLayoutButton(QString title, std::function<void()> handler, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), handler_(std::move(handler))
{
    QFont font = QApplication::font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    // Set on the widget so that sizeHint measures with the same font the painter draws with.
    setFont(font);
    setFixedHeight(buttonHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The extra 16 leaves 8 on each side of the centred title: a text 60 wide asks for 76 by 42.
QSize SnapLayoutButton::sizeHint() const { return {fontMetrics().horizontalAdvance(title_) + 16, buttonHeight}; }

void SnapLayoutButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, systemColor(SystemColor::controlAccent, 0.16, palette()));
    painter.setPen(systemColor(SystemColor::label, 1, palette()));
    painter.drawText(rect(), Qt::AlignCenter, title_);
}

void SnapLayoutButton::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // An empty std::function throws when called, so a button without a handler just swallows the
    // press.
    if (handler_)
        handler_();
}

} // namespace tervalin::window_agent
