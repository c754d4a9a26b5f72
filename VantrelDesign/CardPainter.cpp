// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/CardPainter.h"

#include <QPainter>
#include <QPainterPath>

namespace vantrel::design {

// Fills a rounded rectangle, then strokes its edge as a separate path, so the line can be moved
// inward without shrinking the fill.
void paintCard(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill, const QColor& stroke,
               qreal lineWidth, CardEdge edge)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.fillPath(shape, fill);
    if (lineWidth > 0) {
        // A pen covers half its width on each side of the path: a line of 2 moves in by 1, and its
        // outer side meets the rectangle.
        const qreal inset = edge == CardEdge::inside ? lineWidth / 2 : 0;
        QPainterPath outline;
        outline.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
        painter.setPen(QPen(stroke, lineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
    }
    painter.restore();
}

} // namespace vantrel::design
