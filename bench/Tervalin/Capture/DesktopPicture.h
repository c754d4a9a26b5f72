// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"

namespace tervalin::bench {

// A desktop-sized picture with some structure, for the capture benchmarks.
inline platform::CapturedImage desktopPicture(int width, int height)
{
    platform::CapturedImage picture{width, height, {}};
    picture.pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(((x / 40) * 0x1F3D5B) ^ (y * 0x0101)));
    return picture;
}

} // namespace tervalin::bench
