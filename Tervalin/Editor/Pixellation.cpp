// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Pixellation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace tervalin::app {

namespace {

// For every pixel column (or row) of `length`, the column (row) whose colour
// it takes: the centre of its block, with block edges at centre + k × block.
std::vector<int> sourceIndices(int length, double block)
{
    const double centre = length / 2.0;
    std::vector<int> indices(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        const double k = std::floor((i + 0.5 - centre) / block);
        const double sample = centre + (k + 0.5) * block;
        indices[static_cast<std::size_t>(i)] = std::clamp(static_cast<int>(std::floor(sample)), 0, length - 1);
    }
    return indices;
}

} // namespace

double pixelBlockSize(int pixelWidth, double strength)
{
    return std::max(static_cast<double>(static_cast<float>(strength * pixelWidth)), minimumPixelBlock);
}

std::optional<EditorImage> pixellatedImage(const EditorImage& image, double strength)
{
    if (!image.hasBitmap())
        return std::nullopt;
    const platform::CapturedImage& source = *image.bitmap;
    const double block = pixelBlockSize(source.width, strength);
    const std::vector<int> columns = sourceIndices(source.width, block);
    const std::vector<int> rows = sourceIndices(source.height, block);

    platform::CapturedImage copy;
    copy.width = source.width;
    copy.height = source.height;
    copy.pixels.resize(source.pixels.size());
    for (int y = 0; y < source.height; ++y) {
        const int sourceRow = rows[static_cast<std::size_t>(y)];
        // Rows of one block are alike: copy the row above instead of sampling
        // it again.
        std::uint32_t* out = copy.pixels.data() + static_cast<std::size_t>(y) * copy.width;
        if (y > 0 && rows[static_cast<std::size_t>(y - 1)] == sourceRow) {
            std::copy_n(out - copy.width, copy.width, out);
            continue;
        }
        const std::uint32_t* in = source.pixels.data() + static_cast<std::size_t>(sourceRow) * source.width;
        for (int x = 0; x < source.width; ++x)
            out[x] = in[columns[static_cast<std::size_t>(x)]];
    }
    return EditorImage(std::make_shared<const platform::CapturedImage>(std::move(copy)), image.size);
}

} // namespace tervalin::app
