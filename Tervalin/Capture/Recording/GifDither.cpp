// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Recording/GifDither.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tervalin::app {

namespace {

constexpr std::array<std::array<int, 8>, 8> bayer = {{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};

// Each cell's offset, in colour levels, applied to every level once: the
// result of level v in cell (row, column) is levels[row * 8 + column][v].
// Rounding a float per channel and pixel cost more than the rest of a
// frame's preparation.
using LevelTable = std::array<std::array<std::uint8_t, 256>, 64>;

const LevelTable& levels()
{
    static const auto table = [] {
        LevelTable values{};
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column) {
                const float threshold = (static_cast<float>(bayer[row][column]) + 0.5f) / 64.0f;
                const float offset = (threshold - 0.5f) * 9.0f;
                for (int level = 0; level < 256; ++level) {
                    const long shifted = std::lround(static_cast<float>(level) + offset);
                    values[row * 8 + column][level] = static_cast<std::uint8_t>(std::clamp(shifted, 0L, 255L));
                }
            }
        return values;
    }();
    return table;
}

} // namespace

platform::SharedImage ditherForGIF(const platform::SharedImage& image)
{
    if (!image || image->width < 1 || image->height < 1)
        return image;
    auto result = std::make_shared<platform::CapturedImage>(*image);
    const LevelTable& table = levels();
    for (int y = 0; y < result->height; ++y) {
        const auto* row = &table[static_cast<std::size_t>(y % 8) * 8];
        std::uint32_t* pixels = result->pixels.data() + static_cast<std::size_t>(y) * result->width;
        for (int x = 0; x < result->width; ++x) {
            const auto& cell = row[x % 8];
            const std::uint32_t pixel = pixels[x];
            pixels[x] = (pixel & 0xFF000000u) | static_cast<std::uint32_t>(cell[(pixel >> 16) & 0xFF]) << 16 |
                        static_cast<std::uint32_t>(cell[(pixel >> 8) & 0xFF]) << 8 | cell[pixel & 0xFF];
        }
    }
    return result;
}

} // namespace tervalin::app
