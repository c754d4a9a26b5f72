// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"

namespace tervalin::app {

// Prepares a frame for a 256-colour palette: the 8 × 8 ordered (Bayer)
// pattern, ±4.43 levels, added alike to the red, green and blue of each
// pixel; alpha untouched. An empty image comes back as it is.
platform::SharedImage ditherForGIF(const platform::SharedImage& image);

} // namespace tervalin::app
