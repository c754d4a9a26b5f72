// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Geometry/Rect.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>

namespace tervalin::app {

// What the capture overlays draw with, and the step between the capture
// code's geometry and Qt's.

// The colour that marks what a capture overlay has selected or highlighted.
inline QColor captureAccent() { return QColor(0x0a, 0x84, 0xff); }

// The font of the hints an overlay shows over the screen.
inline QFont overlayHintFont()
{
    QFont font;
    font.setPixelSize(14);
    font.setWeight(QFont::DemiBold);
    return font;
}

inline QRectF overlayQRect(const vantrel::core::Rect& rect)
{
    return {rect.minX(), rect.minY(), rect.width(), rect.height()};
}

inline vantrel::core::Point overlayPoint(const QPointF& point) { return {point.x(), point.y()}; }

} // namespace tervalin::app
