// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"

namespace platform {

// The image scaled to fit inside `width` × `height` pixels with its aspect
// ratio kept (one side meets the box, the other is rounded and at least 1),
// each output pixel the area-weighted mean of the source pixels it covers,
// so shrinking a large capture keeps thin lines and text legible instead of
// dropping rows. An empty source or box gives an empty image.
CapturedImage scaledToFit(const CapturedImage& source, int width, int height);

// The image stretched to exactly `width` × `height` pixels, its aspect ratio
// not kept, with the same area-weighted mean (enlarging repeats pixels).
// An empty source or size gives an empty image.
CapturedImage scaledTo(const CapturedImage& source, int width, int height);

} // namespace platform
