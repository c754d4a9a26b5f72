// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorImage.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace tervalin::app::bench {

// The editor benchmarks' screenshot: 3840 × 2160 pixels of a busy pattern.
constexpr int screenshotWidth = 3840;
constexpr int screenshotHeight = 2160;

// Builds the picture anew on each call from the coordinates alone, so every call gives the same
// pixels.
inline EditorImage screenshot()
{
    platform::CapturedImage pixels{screenshotWidth, screenshotHeight, {}};
    // The loops write by index, so all 8,294,400 elements must exist first.
    pixels.pixels.resize(static_cast<std::size_t>(screenshotWidth) * screenshotHeight);
    for (int y = 0; y < screenshotHeight; ++y) {
        for (int x = 0; x < screenshotWidth; ++x) {
            // Opaque; red wraps every 1792 columns, green every 1280 rows: x = 1800, y = 10 gives
            // 0xff010202.
            pixels.pixels[static_cast<std::size_t>(y) * screenshotWidth + x] =
                0xff000000u | (static_cast<std::uint32_t>((x / 7) & 0xff) << 16)
                | (static_cast<std::uint32_t>((y / 5) & 0xff) << 8) | static_cast<std::uint32_t>((x ^ y) & 0xff);
        }
    }
    return EditorImage::fromPixels(std::move(pixels));
}

} // namespace tervalin::app::bench
