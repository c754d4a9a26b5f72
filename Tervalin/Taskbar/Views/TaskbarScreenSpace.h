#pragma once

#include "VantrelCore/Geometry/Rect.h"

#include <QRect>

namespace tervalin::app {

// Between the toolkit's screen coordinates (origin at the top left of the
// virtual screen, y down) and the bottom-left space the rest of the system
// uses, whose origin is the bottom-left corner of the primary screen.
vantrel::core::Rect fromToolkit(const QRect& rect);
QRect toToolkit(const vantrel::core::Rect& rect);

} // namespace tervalin::app
