// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pages for the frame matcher to scroll through: every row different from
// its neighbours and from every other row, as lines of text are, so a block
// of rows is found in one place only unless a case makes it repeat.

#include "Tervalin/Capture/Scrolling/ScrollStitch.h"

#include "Platform/Capture/CapturedImage.h"

#include <cstddef>
#include <cstdint>

namespace tervalin::app::scrolltest {

// A level from 0 to 199 for a row and column of the page, well mixed.
inline std::uint8_t pageLevel(int row, int column, std::uint32_t seed = 0)
{
    std::uint32_t h = static_cast<std::uint32_t>(row) * 0x9E3779B1u ^ static_cast<std::uint32_t>(column) * 0x85EBCA77u
                      ^ seed * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<std::uint8_t>(h % 200);
}

inline ScrollStitch::GrayRow grayPageRow(int row, int width, std::uint32_t seed = 0)
{
    ScrollStitch::GrayRow levels(static_cast<std::size_t>(width));
    for (int c = 0; c < width; ++c)
        levels[static_cast<std::size_t>(c)] = pageLevel(row, c, seed);
    return levels;
}

// Rows `first` to `first + count - 1` of the grey page.
inline ScrollStitch::GrayRows grayPage(int first, int count, int width, std::uint32_t seed = 0)
{
    ScrollStitch::GrayRows rows;
    for (int r = first; r < first + count; ++r)
        rows.push_back(grayPageRow(r, width, seed));
    return rows;
}

// An opaque colour page whose columns change every 8 pixels, like glyphs.
inline platform::CapturedImage colourPage(int width, int height)
{
    platform::CapturedImage page{width, height, {}};
    page.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            page.pixels.push_back(0xFF000000u | std::uint32_t{pageLevel(y, x / 8, 1)} << 16
                                  | std::uint32_t{pageLevel(y, x / 8, 2)} << 8 | pageLevel(y, x / 8, 3));
    return page;
}

// Rows `top` to `top + count - 1` of an image.
inline platform::CapturedImage rowsOf(const platform::CapturedImage& image, int top, int count)
{
    const auto begin = image.pixels.begin() + static_cast<std::ptrdiff_t>(top) * image.width;
    return {image.width, count, {begin, begin + static_cast<std::ptrdiff_t>(count) * image.width}};
}

// `lower` under `upper`, both as wide.
inline platform::CapturedImage stacked(platform::CapturedImage upper, const platform::CapturedImage& lower)
{
    upper.pixels.insert(upper.pixels.end(), lower.pixels.begin(), lower.pixels.end());
    upper.height += lower.height;
    return upper;
}

} // namespace tervalin::app::scrolltest
