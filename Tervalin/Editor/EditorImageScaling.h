// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"

namespace tervalin::app {

// The image reduced to `width` × `height` pixels (each at most the image's),
// every pixel the average of the source pixels it covers.
platform::CapturedImage scaledImage(const platform::CapturedImage& image, int width, int height);

} // namespace tervalin::app
