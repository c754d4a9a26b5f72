// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/KeyCapView.h"

#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/ShrinkToFit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vantrel::design {

namespace {

// Draws a key cap whose text shrinks, and is elided when shrinking is not enough, if the widget is
// narrower than the text needs. sizeHint asks for room for the whole text, while textFit compares
// that same text width with the room really given; shownText and paintEvent both work from its
// scale. Colours are resolved at each paint, so they follow the palette in force.
constexpr qreal horizontalPadding = 8;
constexpr qreal capMinimumWidth = 28;
constexpr qreal capMinimumHeight = 24;
constexpr qreal cornerRadius = 6;
constexpr qreal minimumTextScale = 0.8;
constexpr FontToken capFont{12, FontWeight::semibold};

} // namespace

KeyCapView::KeyCapView(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text))
{
    setFont(fontFor(capFont));
    // A layout keeps the height at the hint's 24 but may narrow the cap to minimumSizeHint, which
    // is when the text has to shrink.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(accessibilityLabel(text_));
}

QString KeyCapView::accessibilityLabel(const QString& text)
{
    QString spoken = text;
    // A cap showing ⌃C is announced as "Control C"; other symbols pass through unchanged.
    spoken.replace(QStringLiteral("⌃"), QStringLiteral("Control "));
    return spoken;
}

QSize KeyCapView::sizeHint() const
{
    const qreal textWidth = QFontMetricsF(font()).horizontalAdvance(text_);
    // Rounded up so the text never lacks a fraction of a pixel: 20.3 plus 16 of padding gives 37,
    // while a text of 12 or less stays at 28.
    return {static_cast<int>(std::ceil(std::max(capMinimumWidth, textWidth + 2 * horizontalPadding))),
            static_cast<int>(capMinimumHeight)};
}

QSize KeyCapView::minimumSizeHint() const
{
    return {static_cast<int>(capMinimumWidth), static_cast<int>(capMinimumHeight)};
}

// Below a width of 16 the padding alone would make the room negative.
qreal KeyCapView::textRoom() const { return std::max<qreal>(0, width() - 2 * horizontalPadding); }

TextFit KeyCapView::textFit() const
{
    return shrinkToFit(QFontMetricsF(font()).horizontalAdvance(text_), textRoom(), minimumTextScale);
}

QString KeyCapView::shownText() const
{
    const TextFit fit = textFit();
    // The metrics measure unscaled text, so the room is divided by the scale: 40 pixels at 0.8
    // hold 50 units.
    return fit.truncated ? QFontMetricsF(font()).elidedText(text_, Qt::ElideRight, textRoom() / fit.scale) : text_;
}

void KeyCapView::paintEvent(QPaintEvent*)
{
    const Appearance appearance = appearanceOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF cap = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(cap, cornerRadius, cornerRadius);
    painter.fillPath(shape, resolve(DesignColor::semantic(SemanticStyle::quaternary, 0.55), appearance));
    // A half-pixel outline, drawn inside the cap so it lands on whole device
    // pixels at scale 2 and stays a single soft line at scale 1.
    QPainterPath outline;
    outline.addRoundedRect(cap.adjusted(0.25, 0.25, -0.25, -0.25), cornerRadius - 0.25, cornerRadius - 0.25);
    painter.strokePath(outline, QPen(resolve(DesignColor::semantic(SemanticStyle::secondary, 0.18), appearance), 0.5));

    const TextFit fit = textFit();
    painter.setPen(resolve(DesignColor::semantic(SemanticStyle::primary), appearance));
    painter.translate(cap.center());
    painter.scale(fit.scale, fit.scale);
    // The origin is now the cap's centre and the units are scaled, so the box is enlarged to cover
    // the cap again: 40 wide at 0.8 runs from -25 to 25.
    const QRectF textBox(-cap.width() / (2 * fit.scale), -cap.height() / (2 * fit.scale), cap.width() / fit.scale,
                         cap.height() / fit.scale);
    painter.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, shownText());
}

} // namespace vantrel::design
