// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Geometry/Rect.h"

#include <optional>

namespace tervalin::app {

// The sizes of a pinned screenshot. Window frames are in the desktop's
// points with the origin at the top left.
namespace pin_geometry {

constexpr double minimumWidth = 60;
constexpr double cornerGrab = 22;
constexpr double maximumZoomStep = 0.15;

// The first size of a pin of an image of `pixels` on a screen of `scale`
// pixels per point: at least 80 × 60, shrunk with its proportions to fit 60 %
// of `visibleFrame`, never enlarged.
vantrel::core::Size initialSize(vantrel::core::Size pixels, double scale,
                                std::optional<vantrel::core::Size> visibleFrame);

// The corner that resizes: 0 bottom-left, 1 bottom-right, 2 top-right (the
// top-left one holds the close button and moves the pin), for a click at
// `point` in a pin of `size` (top-left origin).
std::optional<int> cornerAt(vantrel::core::Point point, vantrel::core::Size size);
// The frame's corner that stays put while `corner` is dragged.
vantrel::core::Point resizeAnchor(int corner, const vantrel::core::Rect& frame);
// The frame while `corner` is dragged to `pointer`, `anchor` fixed, its
// width between 60 and `screenWidth` and its aspect ratio `aspect` kept.
vantrel::core::Rect resizedFrame(int corner, vantrel::core::Point anchor, vantrel::core::Point pointer,
                                 double aspect, double screenWidth);
// The factor of one wheel event: `lineDelta` lines, or `pixelDelta` pixels
// of a precise device; at most 15 % either way; none for no movement.
std::optional<double> wheelZoomFactor(double pixelDelta, double lineDelta, bool precise);
// The frame zoomed by `factor` about its centre, its width between 60 and
// `screenWidth`, its height following `aspect`.
vantrel::core::Rect zoomedFrame(const vantrel::core::Rect& frame, double factor, double aspect, double screenWidth);

} // namespace pin_geometry

} // namespace tervalin::app
