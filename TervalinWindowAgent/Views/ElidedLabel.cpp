// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Views/ElidedLabel.h"

#include <QFontMetrics>
#include <QPainter>

namespace tervalin::window_agent {

// Paints one line of text cut to the widget's current width. Nothing elided is stored: paintEvent
// asks shownText each time, so a resize needs no upkeep here. The ignored horizontal size policy
// lets a layout give any width, whatever the full text would need.
ElidedLabel::ElidedLabel(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text))
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ElidedLabel::setText(QString text)
{
    if (text == text_)
        return;
    text_ = std::move(text);
    updateGeometry();
    update();
}

QString ElidedLabel::shownText() const { return fontMetrics().elidedText(text_, Qt::ElideRight, width()); }

void ElidedLabel::setTextColor(const QColor& color)
{
    color_ = color;
    update();
}

void ElidedLabel::setHorizontalAlignment(Qt::Alignment alignment)
{
    // Drops vertical flags, since paintEvent adds its own vertical centring.
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    update();
}

QSize ElidedLabel::sizeHint() const { return {fontMetrics().horizontalAdvance(text_), fontMetrics().height()}; }

// Zero width lets a layout squeeze the label; the height still holds one line.
QSize ElidedLabel::minimumSizeHint() const { return {0, fontMetrics().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(color_);
    painter.drawText(rect(), alignment_ | Qt::AlignVCenter, shownText());
}

} // namespace tervalin::window_agent
