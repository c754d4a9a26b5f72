// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Geometry/Rect.h"

#include <QRect>

class QWidget;

namespace tervalin::app {

// Between the X server's device pixels (origin at the top left of the
// desktop, y down), in which the toolkit's windows and screens are read
// through platform::QtDevicePixels, and the bottom-left space the rest of
// the system uses: the same pixels turned over (platform::DesktopSpace).
vantrel::core::Rect fromDevice(const QRect& device);
QRect toDevice(const vantrel::core::Rect& rect);

// Where a top-level window of ours is, and putting it somewhere, in the
// bottom-left space.
vantrel::core::Rect windowFrame(const QWidget& window);
void placeWindow(QWidget& window, const vantrel::core::Rect& frame);

} // namespace tervalin::app
