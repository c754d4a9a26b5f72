// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/DisplayStills.h"
#include "VantrelCore/Geometry/Rect.h"

namespace tervalin::app {

// The desktop pixels of `frame` (a rectangle of the desktop, top-left
// origin), each edge at the nearest pixel.
platform::PixelArea pixelAreaOf(const vantrel::core::Rect& frame);

// The desktop pixels that `frame` touches, made whole outwards.
platform::PixelArea pixelAreaAround(const vantrel::core::Rect& frame);

// The still of `area`; none when the display gives none, which is logged.
platform::SharedImage takeDisplayStill(platform::DisplayStills& stills, const platform::PixelArea& area,
                                       bool showsCursor = false);

} // namespace tervalin::app
