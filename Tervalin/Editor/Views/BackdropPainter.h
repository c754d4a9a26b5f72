// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/BackdropStyle.h"

#include <QRectF>

class QPainter;

namespace tervalin::app {

// Paints a backdrop style into `rect`: its gradient corner to corner or
// from the centre out, or its pattern drawn for the rectangle's size.
void paintBackdrop(QPainter& painter, BackdropStyle style, const QRectF& rect);

// The shadow a rounded picture at `rect` casts on the backdrop: a blurred
// black mask (three box blurs of radius m × 0.05), m × 0.02 down, black at
// 0.36, with a white plate under the picture. `reference` is m.
void paintBackdropShadow(QPainter& painter, const QRectF& rect, double corner, double reference);

} // namespace tervalin::app
