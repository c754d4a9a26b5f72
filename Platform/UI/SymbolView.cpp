// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/SymbolView.h"

#include "Platform/UI/SymbolRegistry.h"

#include <QPainter>

#include <cmath>

namespace platform {

// Paints one registry symbol at a fixed size: the setters store a new name or colour and schedule
// a repaint, and paintEvent hands the current values to the shared registry each time, so no
// rendering is kept here.
SymbolView::SymbolView(QString symbolName, qreal symbolSize, QColor color, QWidget* parent)
    : QWidget(parent), symbolName_(std::move(symbolName)), symbolSize_(symbolSize), color_(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolView::setSymbolName(const QString& name)
{
    if (name == symbolName_)
        return;
    symbolName_ = name;
    update();
}

void SymbolView::setColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

QSize SymbolView::sizeHint() const
{
    // Rounded up so a fractional size still fits: 16.5 asks for 17.
    const int side = static_cast<int>(std::ceil(symbolSize_));
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Whole-pixel origin: size 16 in width 21 starts at round(2.5) = 3.
    const QRectF box(QPointF(std::round((width() - symbolSize_) / 2), std::round((height() - symbolSize_) / 2)),
                     QSizeF(symbolSize_, symbolSize_));
    const QByteArray name = symbolName_.toUtf8();
    SymbolRegistry::standard().paint(painter, box, std::string_view(name.constData(), name.size()), color_);
}

} // namespace platform
