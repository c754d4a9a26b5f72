// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/PillLabel.h"

#include "VantrelDesign/Appearance.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vantrel::design {

namespace {

// Measures and paints a word in a capsule. sizeHint() adds the horizontal padding that textRoom()
// takes off again, so at its hinted width the pill shows the whole text and in a narrower one
// shownText() cuts it. Painting goes through shownText() too, so what is reported is what is
// drawn.
constexpr qreal horizontalPadding = 7;
constexpr qreal verticalPadding = 3;
constexpr FontToken pillFont{11, FontWeight::semibold};

} // namespace

PillLabel::PillLabel(QString text, DesignColor tint, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), tint_(tint)
{
    setFont(fontFor(pillFont));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text_);
}

void PillLabel::setContent(QString text, DesignColor tint)
{
    text_ = std::move(text);
    tint_ = tint;
    setAccessibleName(text_);
    // The size policy is fixed, so a longer or shorter text gets its width only when the layout
    // asks for sizeHint() again. The repaint is asked for separately, as a change of tint alone
    // leaves the size as it is.
    updateGeometry();
    update();
}

QSize PillLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounded up so that the text is not cut by a fraction: an advance of 30.4 gives 44.4, thus
    // 45, which leaves a room of 31.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(text_) + 2 * horizontalPadding)),
            static_cast<int>(std::ceil(metrics.height() + 2 * verticalPadding))};
}

// A pill narrower than its 14 of padding has no room rather than a negative one.
qreal PillLabel::textRoom() const { return std::max<qreal>(0, width() - 2 * horizontalPadding); }

QString PillLabel::shownText() const
{
    return QFontMetricsF(font()).elidedText(text_, Qt::ElideRight, textRoom());
}

void PillLabel::paintEvent(QPaintEvent*)
{
    const Appearance appearance = appearanceOf(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = QRectF(rect());
    const qreal radius = capsule.height() / 2;
    painter.setPen(Qt::NoPen);
    DesignColor fill = tint_;
    // Scales the tint's own opacity instead of replacing it, so a tint at 0.5 fills at 0.06. The
    // change is made on a copy because the text still needs the full tint.
    fill.opacity *= 0.12;
    painter.setBrush(resolve(fill, appearance));
    painter.drawRoundedRect(capsule, radius, radius);
    painter.setPen(resolve(tint_, appearance));
    painter.drawText(capsule, Qt::AlignCenter | Qt::TextSingleLine, shownText());
}

} // namespace vantrel::design
