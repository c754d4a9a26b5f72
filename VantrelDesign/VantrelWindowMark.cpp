// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/VantrelWindowMark.h"

#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/VantrelDesignToken.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vantrel::design {

namespace {

// Draws the mark in two steps: windowMarkGeometry() turns a side length into shapes at the origin,
// and paintWindowMark() moves the painter to the wanted place and fills them from back to front.
// The widget only takes a whole-pixel box and centres the drawing in it.
QColor white(double opacity) { return QColor::fromRgbF(1, 1, 1, static_cast<float>(opacity)); }

QColor brandAccent() { return toQColor(VantrelDesignToken::Color::brandAccent); }

} // namespace

WindowMarkGeometry windowMarkGeometry(qreal s)
{
    WindowMarkGeometry mark;
    mark.tile = QRectF(0, 0, s, s);
    mark.tileRadius = 0.24 * s;
    const QSizeF window(0.5 * s, 0.42 * s);
    // For s = 100 the window is 50 by 42 and centred at (25, 29); the shifts put the back one at
    // (15, 21) and the front one at (35, 39).
    const QPointF centred((s - window.width()) / 2, (s - window.height()) / 2);
    mark.backWindow = QRectF(centred + QPointF(-0.1 * s, -0.08 * s), window);
    mark.frontWindow = QRectF(centred + QPointF(0.1 * s, 0.1 * s), window);
    mark.titleBar = QRectF(mark.frontWindow.topLeft(), QSizeF(window.width(), 0.12 * s));
    mark.windowRadius = 0.07 * s;
    // The floor takes over below s = 12.5: at 10, 0.4 becomes 0.5.
    mark.backEdgeWidth = std::max<qreal>(0.04 * s, 0.5);
    const qreal diameter = 0.028 * s;
    // Three circles and two gaps, each one diameter wide, hence also the step of 2 * diameter
    // below.
    const qreal rowWidth = 5 * diameter;
    const QPointF rowStart((s - rowWidth) / 2 + 0.015 * s, (s - diameter) / 2 - 0.08 * s);
    for (std::size_t index = 0; index < mark.buttons.size(); ++index)
        mark.buttons[index] = QRectF(rowStart + QPointF(2 * diameter * static_cast<qreal>(index), 0),
                                     QSizeF(diameter, diameter));
    return mark;
}

void paintWindowMark(QPainter& painter, const QPointF& origin, qreal size)
{
    const WindowMarkGeometry mark = windowMarkGeometry(size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(origin);
    QLinearGradient tile(mark.tile.topLeft(), mark.tile.bottomLeft());
    tile.setColorAt(0, QColor::fromRgbF(0.35f, 0.52f, 1.0f));
    tile.setColorAt(0.5, brandAccent());
    tile.setColorAt(1, QColor::fromRgbF(0.17f, 0.35f, 0.9f));
    QPainterPath tilePath;
    tilePath.addRoundedRect(mark.tile, mark.tileRadius, mark.tileRadius);
    painter.fillPath(tilePath, tile);

    QPainterPath back;
    back.addRoundedRect(mark.backWindow, mark.windowRadius, mark.windowRadius);
    painter.fillPath(back, white(0.24));
    painter.setPen(QPen(white(0.45), mark.backEdgeWidth));
    painter.drawPath(back);

    QPainterPath front;
    front.addRoundedRect(mark.frontWindow, mark.windowRadius, mark.windowRadius);
    painter.save();
    // The clip rounds the corners of both plain fills, so the title bar follows the window's curve
    // at the top and ends straight below.
    painter.setClipPath(front);
    painter.fillRect(mark.frontWindow, Qt::white);
    painter.fillRect(mark.titleBar, brandAccent());
    painter.restore();

    // The inner restore() brings back the back window's outline pen, which would ring the circles.
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(0.86));
    for (const QRectF& button : mark.buttons)
        painter.drawEllipse(button);
    painter.restore();
}

VantrelWindowMark::VantrelWindowMark(qreal size, QWidget* parent) : QWidget(parent), size_(size)
{
    setObjectName(QStringLiteral("vantrelWindowMark"));
    setFixedSize(sizeHint());
}

QSize VantrelWindowMark::sizeHint() const
{
    // Rounded up so that a fractional size is not cut: 22.5 gets a box of 23, with 0.25 left on
    // each side.
    const int edge = static_cast<int>(std::ceil(size_));
    return {edge, edge};
}

void VantrelWindowMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintWindowMark(painter, QPointF((width() - size_) / 2, (height() - size_) / 2), size_);
}

} // namespace vantrel::design
