#pragma once

#include "VantrelDesign/DesignColor.h"
#include "VantrelDesign/VantrelStatus.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QPainter;
class QRectF;
class QWidget;

namespace tervalin::onboarding {

// The onboarding and dashboard views' shared look: texts of a size and
// weight in a colour, the design's colours resolved for a widget's
// appearance, and the rounded card fill with its edge.
QColor colorFor(const vantrel::design::DesignColor& color, const QWidget& widget);
QColor semanticFor(vantrel::design::SemanticStyle style, const QWidget& widget, double opacity = 1);
QColor statusTint(vantrel::design::VantrelStatus status, const QWidget& widget, double opacity = 1);
QColor tokenColor(const vantrel::design::SRGBColor& color, double opacity = 1);

QFont systemFont(qreal pointSize, QFont::Weight weight);
// A label in the font and colour; wraps when `wraps`.
QLabel* styledText(const QString& text, qreal pointSize, QFont::Weight weight, const QColor& color, QWidget* parent,
                   bool wraps = false);

// A rounded rectangle filled, then stroked inside its edge.
void paintCard(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill, const QColor& stroke,
               qreal lineWidth);

} // namespace tervalin::onboarding
