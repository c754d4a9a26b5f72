// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/ProminentButton.h"

#include "VantrelDesign/Appearance.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vantrel::design {

namespace {

// Paints a push button by hand and leaves clicks, keys and focus to QPushButton. sizeHint() and
// paintEvent() share these measures: the hint adds the ring space around the body and the painting
// takes it off again. Pressing and disabling alter only the fill, while the title stays white.
constexpr qreal horizontalPadding = 10;
// The filled body is 20 high; the 2 around it belong to the focus ring.
constexpr qreal ringSpace = 2;
constexpr qreal bodyHeight = 20;
constexpr qreal cornerRadius = 5;
constexpr FontToken titleFont{12, FontWeight::medium};

} // namespace

ProminentButton::ProminentButton(const QString& title, DesignColor tint, QWidget* parent)
    : QPushButton(title, parent), tint_(tint)
{
    setFont(fontFor(titleFont));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSize ProminentButton::sizeHint() const
{
    const qreal textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    // A title 41.3 wide gives 41.3 + 24 = 65.3, rounded up to 66; the height is 20 + 4 = 24.
    return {static_cast<int>(std::ceil(textWidth + 2 * (horizontalPadding + ringSpace))),
            static_cast<int>(bodyHeight + 2 * ringSpace)};
}

void ProminentButton::paintEvent(QPaintEvent*)
{
    const Appearance appearance = appearanceOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = resolve(tint_, appearance);
    // In QColor a factor above 100 darkens, and 118 divides the brightness by 1.18.
    if (isDown())
        fill = fill.darker(118);
    if (!isEnabled())
        fill.setAlphaF(fill.alphaF() * 0.45f);
    const QRectF body = QRectF(rect()).adjusted(ringSpace, ringSpace, -ringSpace, -ringSpace);
    if (hasFocus()) {
        // Resolved afresh from the tint, so the ring keeps its colour while the fill is darkened.
        QColor ring = resolve(tint_, appearance);
        ring.setAlphaF(0.5f);
        painter.setPen(QPen(ring, ringSpace));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so a path 1 outside the body makes the ring cover exactly
        // the 2 between body and widget edge. The radius grows from 5 to 6 to keep both curves
        // parallel.
        const qreal middle = ringSpace / 2;
        painter.drawRoundedRect(body.adjusted(-middle, -middle, middle, middle), cornerRadius + middle,
                                cornerRadius + middle);
    }
    // Without this the body would be outlined with the ring's pen whenever the button has focus.
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(body, cornerRadius, cornerRadius);
    painter.setPen(Qt::white);
    painter.drawText(body, Qt::AlignCenter | Qt::TextSingleLine, text());
}

} // namespace vantrel::design
