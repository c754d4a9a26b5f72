// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Views/RoundedBackground.h"

#include <QPainter>
#include <QPainterPath>

namespace tervalin::window_agent {

// Paints a rounded, bordered rectangle under its child widgets, from colours and sizes fixed at
// construction.
RoundedBackground::RoundedBackground(QColor fill, QColor border, qreal borderWidth, qreal cornerRadius,
                                     QWidget* parent)
    : QWidget(parent), fill_(fill), border_(border), borderWidth_(borderWidth), cornerRadius_(cornerRadius)
{
}

void RoundedBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = borderWidth_ / 2;
    QPainterPath shape;
    // A stroke straddles its path, so a border of 1 moves the path in by 0.5 and stays inside the
    // widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), cornerRadius_, cornerRadius_);
    painter.fillPath(shape, fill_);
    // Qt draws a pen of width 0 as a one-pixel line, so no border means no stroke at all.
    if (borderWidth_ > 0) {
        painter.setPen(QPen(border_, borderWidth_));
        painter.drawPath(shape);
    }
}

} // namespace tervalin::window_agent
