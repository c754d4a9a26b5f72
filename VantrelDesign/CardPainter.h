#pragma once

#include <QColor>

class QPainter;
class QRectF;

namespace vantrel::design {

// A card: a rounded rectangle filled, then, when `lineWidth` is above
// zero, stroked inside its edge. The painter's state is left as it was.
void paintCard(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
               const QColor& stroke = Qt::transparent, qreal lineWidth = 0);

} // namespace vantrel::design
