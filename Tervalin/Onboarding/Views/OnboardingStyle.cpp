#include "Tervalin/Onboarding/Views/OnboardingStyle.h"

#include "VantrelDesign/Appearance.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace tervalin::onboarding {

using namespace vantrel::design;

QColor colorFor(const DesignColor& color, const QWidget& widget) { return resolve(color, appearanceOf(widget)); }

QColor semanticFor(SemanticStyle style, const QWidget& widget, double opacity)
{
    return colorFor(DesignColor::semantic(style, opacity), widget);
}

QColor statusTint(VantrelStatus status, const QWidget& widget, double opacity)
{
    QColor color = colorFor(tint(status), widget);
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QColor tokenColor(const SRGBColor& color, double opacity) { return toQColor(color, opacity); }

QFont systemFont(qreal pointSize, QFont::Weight weight)
{
    QFont font;
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

QLabel* styledText(const QString& text, qreal pointSize, QFont::Weight weight, const QColor& color, QWidget* parent,
                   bool wraps)
{
    auto* label = new QLabel(text, parent);
    label->setFont(systemFont(pointSize, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setWordWrap(wraps);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void paintCard(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill, const QColor& stroke,
               qreal lineWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.fillPath(shape, fill);
    if (lineWidth > 0) {
        const qreal inset = lineWidth / 2;
        QPainterPath edge;
        edge.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
        painter.setPen(QPen(stroke, lineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(edge);
    }
    painter.restore();
}

} // namespace tervalin::onboarding
