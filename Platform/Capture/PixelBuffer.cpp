// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Capture/PixelBuffer.h"

#include "Platform/Foundation/Memory/LargePages.h"

namespace platform {

// Reserves the memory and gives the large-page advice before any pixel is written, because pages
// already touched have their size settled.
std::vector<std::uint32_t> pixelRoom(std::size_t count)
{
    std::vector<std::uint32_t> pixels;
    pixels.reserve(count);
    adviseLargePages(pixels.data(), count * sizeof(std::uint32_t));
    return pixels;
}

std::vector<std::uint32_t> transparentPixels(std::size_t count)
{
    std::vector<std::uint32_t> pixels = pixelRoom(count);
    // Stays within the reserved capacity, so the advised block is kept; new elements are 0, which
    // is fully transparent.
    pixels.resize(count);
    return pixels;
}

} // namespace platform
