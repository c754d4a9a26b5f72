// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/TaskbarConfig.h"
#include "VantrelDesign/Appearance.h"

#include <QRectF>

class QPainter;

namespace tervalin::app {

// The strip's background: the translucent regular material with the
// configured tint over it (none, a colour, or a left-to-right gradient of
// the two colours), as the taskbar section of the configuration says.
void paintTaskbarGlass(QPainter& painter, const QRectF& bounds, const vantrel::core::TaskbarConfig& config,
                       vantrel::design::Appearance appearance);

} // namespace tervalin::app
