// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/EditorImageScaling.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tervalin::app {

// Shrinks an image by box averaging: each source pixel adds its four 8-bit channels to the sums of
// exactly one target pixel, which are then divided by the pixel count. The column map is worked
// out once, while the source rows are read in a single forward pass, one group per target row. An
// image with no width or height gives a zero-filled result of the requested size.
platform::CapturedImage scaledImage(const platform::CapturedImage& image, int width, int height)
{
    platform::CapturedImage scaled{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    if (image.width <= 0 || image.height <= 0)
        return scaled;
    // Premultiplied channels average correctly as they are.
    std::vector<std::array<std::uint64_t, 4>> sums(static_cast<std::size_t>(width));
    std::vector<std::uint64_t> counts(static_cast<std::size_t>(width));
    std::vector<int> column(static_cast<std::size_t>(image.width));
    // The product is taken in 64 bits so that wide images cannot overflow it. From 5 columns to 2,
    // source columns 0 to 2 go to target 0 and columns 3 and 4 to target 1.
    for (int x = 0; x < image.width; ++x)
        column[static_cast<std::size_t>(x)] = std::min(width - 1, static_cast<int>(std::int64_t{x} * width / image.width));
    int sourceRow = 0;
    for (int y = 0; y < height; ++y) {
        std::ranges::fill(sums, std::array<std::uint64_t, 4>{});
        std::ranges::fill(counts, 0);
        // From 5 rows to 2, the first group ends before row 2 and the second before row 5, so no
        // row is skipped or counted twice.
        const int rowEnd = std::max(sourceRow + 1,
                                    static_cast<int>(std::int64_t{y + 1} * image.height / height));
        for (; sourceRow < std::min(rowEnd, image.height); ++sourceRow) {
            const std::uint32_t* row = image.pixels.data() + static_cast<std::size_t>(sourceRow) * image.width;
            for (int x = 0; x < image.width; ++x) {
                const auto to = static_cast<std::size_t>(column[static_cast<std::size_t>(x)]);
                const std::uint32_t pixel = row[x];
                for (int channel = 0; channel < 4; ++channel)
                    sums[to][static_cast<std::size_t>(channel)] += (pixel >> (8 * channel)) & 0xffu;
                ++counts[to];
            }
        }
        for (int x = 0; x < width; ++x) {
            const auto at = static_cast<std::size_t>(x);
            // A target pixel that no source pixel reached divides by 1 and becomes 0.
            const std::uint64_t count = std::max<std::uint64_t>(counts[at], 1);
            std::uint32_t pixel = 0;
            // Adding half the count rounds to nearest: a sum of 5 over 2 pixels gives 3, not 2.
            for (int channel = 0; channel < 4; ++channel)
                pixel |= static_cast<std::uint32_t>((sums[at][static_cast<std::size_t>(channel)] + count / 2) / count)
                    << (8 * channel);
            scaled.pixels[static_cast<std::size_t>(y) * width + at] = pixel;
        }
    }
    return scaled;
}

} // namespace tervalin::app
