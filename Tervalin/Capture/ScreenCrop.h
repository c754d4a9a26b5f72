// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"
#include "VantrelCore/Geometry/Rect.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace tervalin::app {

// Screens, selections and stills in the capture code share one space: the
// X server's device pixels from the top-left corner of the desktop. A still
// holds those pixels; the crop below still scales by the still's own size,
// so a still of another resolution is cut where the user saw the
// selection.

// The screen whose frame holds the pointer, a frame's left and top edges
// included and its right and bottom edges not (a point on the shared edge
// of two screens belongs to the one on its right or below); else the first
// (the primary). None without screens.
std::optional<std::size_t> screenUnderPointer(const std::vector<vantrel::core::Rect>& frames,
                                              vantrel::core::Point pointer);

// The smallest rectangle that holds every frame; none without frames.
std::optional<vantrel::core::Rect> desktopBounds(const std::vector<vantrel::core::Rect>& frames);

// A rectangle given from the bottom-left corner of a screen `screenHeight`
// high, as the same rectangle from the top-left corner.
vantrel::core::Rect flippedToTopLeft(const vantrel::core::Rect& fromBottomLeft, double screenHeight);

// The pixels of `selection` (points, top-left origin inside a screen of
// `screenSize`) out of that screen's still, the pixel rectangle made whole
// outwards. None for a selection under 3 × 3 points, or one that is not
// inside the still.
std::optional<platform::CapturedImage> cropScreenImage(const platform::CapturedImage& still,
                                                       vantrel::core::Size screenSize,
                                                       const vantrel::core::Rect& selection);

} // namespace tervalin::app
