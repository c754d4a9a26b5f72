// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/Views/TraySymbolButton.h"

#include "Platform/UI/SymbolRegistry.h"
#include "VantrelDesign/Appearance.h"

#include <QPainter>

#include <cmath>

namespace tervalin::app {

// A square, flat button that paints one named symbol, centred and in a colour resolved for the
// current appearance at each paint. Changing the name only schedules a repaint.
TraySymbolButton::TraySymbolButton(QString symbolName, double symbolSize, int side, vantrel::design::DesignColor color,
                                   QWidget* parent)
    : QAbstractButton(parent), symbolName_(std::move(symbolName)), symbolSize_(symbolSize), side_(side), color_(color)
{
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(symbolName_);
}

void TraySymbolButton::setSymbolName(const QString& name)
{
    if (name == symbolName_)
        return;
    symbolName_ = name;
    update();
}

void TraySymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor color = vantrel::design::resolve(color_, vantrel::design::appearanceOf(*this));
    // Disabled comes before pressed, so the two fades never multiply: an opaque colour ends at 0.4
    // or 0.6.
    if (!isEnabled())
        color.setAlphaF(color.alphaF() * 0.4f);
    else if (isDown())
        color.setAlphaF(color.alphaF() * 0.6f);
    // Rounding puts the box on whole coordinates: a 15 point symbol in a 26 wide button starts at
    // 6, not 5.5.
    const QRectF box(QPointF(std::round((width() - symbolSize_) / 2), std::round((height() - symbolSize_) / 2)),
                     QSizeF(symbolSize_, symbolSize_));
    // Kept in a variable because the string_view below points into its bytes.
    const QByteArray name = symbolName_.toUtf8();
    platform::SymbolRegistry::standard().paint(painter, box, std::string_view(name.constData(), name.size()), color);
}

} // namespace tervalin::app
