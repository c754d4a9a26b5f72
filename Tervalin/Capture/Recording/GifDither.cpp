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

// The offset of each cell of the pattern, in colour levels.
const std::array<std::array<float, 8>, 8>& offsets()
{
    static const auto table = [] {
        std::array<std::array<float, 8>, 8> values{};
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column) {
                const float threshold = (static_cast<float>(bayer[row][column]) + 0.5f) / 64.0f;
                values[row][column] = (threshold - 0.5f) * 9.0f;
            }
        return values;
    }();
    return table;
}

std::uint32_t shifted(std::uint32_t value, float offset)
{
    const long level = std::lround(static_cast<float>(value) + offset);
    return static_cast<std::uint32_t>(std::clamp(level, 0L, 255L));
}

} // namespace

platform::SharedImage ditherForGIF(const platform::SharedImage& image)
{
    if (!image || image->width < 1 || image->height < 1)
        return image;
    auto result = std::make_shared<platform::CapturedImage>(*image);
    const auto& table = offsets();
    for (int y = 0; y < result->height; ++y) {
        const auto& row = table[y % 8];
        std::uint32_t* pixels = result->pixels.data() + static_cast<std::size_t>(y) * result->width;
        for (int x = 0; x < result->width; ++x) {
            const float offset = row[x % 8];
            const std::uint32_t pixel = pixels[x];
            pixels[x] = (pixel & 0xFF000000u) | (shifted((pixel >> 16) & 0xFF, offset) << 16) |
                        (shifted((pixel >> 8) & 0xFF, offset) << 8) | shifted(pixel & 0xFF, offset);
        }
    }
    return result;
}

} // namespace tervalin::app
