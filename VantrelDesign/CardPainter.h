// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

class QPainter;
class QRectF;

namespace vantrel::design {

// Where a card's edge lies against its outline: wholly inside it, or with
// the outline down the middle of the line (for a card whose rectangle is
// already set in by half a pixel, so a thin line lands on the pixel grid).
enum class CardEdge { inside, centred };

// A card: a rounded rectangle filled, then, when `lineWidth` is above
// zero, stroked along `edge`. The painter's state is left as it was.
void paintCard(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
               const QColor& stroke = Qt::transparent, qreal lineWidth = 0, CardEdge edge = CardEdge::inside);

} // namespace vantrel::design
