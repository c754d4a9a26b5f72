// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// A still image as the capture facility hands it over: `width` × `height`
// pixels, rows top to bottom without padding, each pixel 0xAARRGGBB with the
// colour premultiplied by its alpha (the layout that Qt calls
// ARGB32_Premultiplied, so a view shows it without converting).
struct CapturedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

    bool operator==(const CapturedImage&) const = default;
};

// Images are handed around and cached without copying their pixels.
using SharedImage = std::shared_ptr<const CapturedImage>;

} // namespace platform
