// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DisplayList.h"
#include "VantrelCore/Geometry/Rect.h"

#include <functional>

namespace tervalin::window_agent {

// Where a snap panel of `size` points goes, in screen space pixels (see
// vantrel::core::ScreenPoints): on the display that holds the centre of
// `reference` (the window or zone it belongs to), else the first it
// overlaps, else the main display, else the first, at the origin `wanted`
// gives for the panel's size in that display's pixels and its scale, kept
// 12 points inside that display's visible frame; inside `reference` itself
// without displays. Should the panel not fit, its top and right edges stay
// inside.
using WantedPanelOrigin = std::function<vantrel::core::Point(vantrel::core::Size pixels, double scale)>;
vantrel::core::Rect snapPanelFrame(vantrel::core::Size size, const WantedPanelOrigin& wanted,
                                   const vantrel::core::Rect& reference, const platform::DisplayList& displays);

// The scale of the display snapPanelFrame() puts a panel for `reference` on.
double snapPanelScale(const vantrel::core::Rect& reference, const platform::DisplayList& displays);

} // namespace tervalin::window_agent
