#pragma once

#include "Platform/Desktop/DisplayList.h"
#include "VantrelCore/Geometry/Rect.h"

namespace tervalin::window_agent {

// Where a snap panel of `size` goes when it would rather have its origin at
// `wanted` (screen space): kept 12 points inside the visible frame of the
// first display that `reference` (the window or zone it belongs to)
// overlaps, else of the main display, else of the first; inside
// `reference` itself without displays. Should the panel not fit, its top
// and right edges stay inside.
vantrel::core::Rect snapPanelFrame(vantrel::core::Size size, vantrel::core::Point wanted,
                                   const vantrel::core::Rect& reference, const platform::DisplayList& displays);

} // namespace tervalin::window_agent
