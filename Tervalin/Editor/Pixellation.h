// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorImage.h"

#include <optional>

namespace tervalin::app {

// The smallest pixel block of a pixellated copy.
inline constexpr double minimumPixelBlock = 8.0;

// The edge of a pixellated copy's blocks, in pixels, for an image this many
// pixels wide: `strength` of the width, at least 8.
double pixelBlockSize(int pixelWidth, double strength);

// A copy of the image in coarse blocks of pixelBlockSize(), for blur
// regions: each block takes the colour of the pixel at its centre, and the
// grid of blocks is aligned on the image's centre (a block corner lies
// there). Same pixel and point size as the image; none without pixels.
std::optional<EditorImage> pixellatedImage(const EditorImage& image, double strength);

} // namespace tervalin::app
