// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Capture/ImageScaling.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace platform {

namespace {

constexpr std::uint32_t weightOne = 1u << 8;

// For every output position along one axis, the run of source positions it
// covers (contiguous, from `first`) and the share of each, in 1/65536, the
// shares of one output position adding up to exactly 65536.
struct Taps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<std::size_t> offset;
    std::vector<std::uint32_t> weights;

    Taps(int sourceLength, int outputLength)
    {
        const double scale = static_cast<double>(sourceLength) / outputLength;
        for (int output = 0; output < outputLength; ++output) {
            const double low = output * scale;
            const double high = std::min((output + 1) * scale, static_cast<double>(sourceLength));
            const int begin = std::min(static_cast<int>(std::floor(low)), sourceLength - 1);
            const int end = std::max(begin + 1, std::min(static_cast<int>(std::ceil(high)), sourceLength));
            first.push_back(begin);
            count.push_back(end - begin);
            const std::size_t runStart = weights.size();
            offset.push_back(runStart);
            std::size_t largest = runStart;
            std::uint32_t total = 0;
            for (int source = begin; source < end; ++source) {
                const double covered = std::min(high, source + 1.0) - std::max(low, static_cast<double>(source));
                const auto weight = static_cast<std::uint32_t>(std::lround(std::max(covered, 0.0) / scale * weightOne));
                weights.push_back(weight);
                if (weight > weights[largest])
                    largest = weights.size() - 1;
                total += weight;
            }
            // Rounding leftovers go to the largest share, so a flat colour
            // stays exactly that colour.
            weights[largest] += weightOne - total;
        }
    }
};

// Two channels of a pixel in one 32-bit word, 16 bits apart: one
// multiplication weighs both, and with weights that add up to 256 a sum of
// 255 × 256 never spills into the next channel.
inline std::uint32_t blueRed(std::uint32_t pixel) { return pixel & 0x00FF00FFu; }
inline std::uint32_t greenAlpha(std::uint32_t pixel) { return (pixel >> 8) & 0x00FF00FFu; }

inline std::uint32_t pack(std::uint32_t blueRedSum, std::uint32_t greenAlphaSum)
{
    constexpr std::uint32_t half = 0x00800080u;
    return (((blueRedSum + half) >> 8) & 0x00FF00FFu) | ((greenAlphaSum + half) & 0xFF00FF00u);
}

} // namespace

CapturedImage scaledToFit(const CapturedImage& source, int width, int height)
{
    if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0)
        return {};
    int outputWidth = width;
    int outputHeight = height;
    const auto sourceWide = static_cast<std::int64_t>(source.width) * height;
    const auto sourceTall = static_cast<std::int64_t>(source.height) * width;
    if (sourceWide >= sourceTall)
        outputHeight = static_cast<int>(std::clamp<double>(
            std::round(static_cast<double>(width) * source.height / source.width), 1, height));
    else
        outputWidth = static_cast<int>(std::clamp<double>(
            std::round(static_cast<double>(height) * source.width / source.height), 1, width));
    return scaledTo(source, outputWidth, outputHeight);
}

CapturedImage scaledTo(const CapturedImage& source, int outputWidth, int outputHeight)
{
    if (source.width <= 0 || source.height <= 0 || outputWidth <= 0 || outputHeight <= 0)
        return {};
    const Taps across(source.width, outputWidth);
    const Taps down(source.height, outputHeight);

    // Down the columns first, into an image as high as the output: the
    // inner loop runs along a row with one weight, which the compiler turns
    // into vector instructions, and it shrinks the work of the second pass.
    std::vector<std::uint32_t> columns(static_cast<std::size_t>(source.width) * outputHeight);
    std::vector<std::uint32_t> blueRedSums(static_cast<std::size_t>(source.width));
    std::vector<std::uint32_t> greenAlphaSums(static_cast<std::size_t>(source.width));
    for (int y = 0; y < outputHeight; ++y) {
        std::fill(blueRedSums.begin(), blueRedSums.end(), 0);
        std::fill(greenAlphaSums.begin(), greenAlphaSums.end(), 0);
        for (int tap = 0; tap < down.count[y]; ++tap) {
            const std::uint32_t weight = down.weights[down.offset[y] + tap];
            const std::uint32_t* in = source.pixels.data() + static_cast<std::size_t>(down.first[y] + tap) * source.width;
            for (int x = 0; x < source.width; ++x) {
                blueRedSums[x] += blueRed(in[x]) * weight;
                greenAlphaSums[x] += greenAlpha(in[x]) * weight;
            }
        }
        std::uint32_t* out = columns.data() + static_cast<std::size_t>(y) * source.width;
        for (int x = 0; x < source.width; ++x)
            out[x] = pack(blueRedSums[x], greenAlphaSums[x]);
    }

    // Then along the rows.
    CapturedImage result{outputWidth, outputHeight,
                         std::vector<std::uint32_t>(static_cast<std::size_t>(outputWidth) * outputHeight)};
    for (int y = 0; y < outputHeight; ++y) {
        const std::uint32_t* in = columns.data() + static_cast<std::size_t>(y) * source.width;
        std::uint32_t* out = result.pixels.data() + static_cast<std::size_t>(y) * outputWidth;
        for (int x = 0; x < outputWidth; ++x) {
            const std::uint32_t* taps = across.weights.data() + across.offset[x];
            const std::uint32_t* pixels = in + across.first[x];
            std::uint32_t blueRedSum = 0;
            std::uint32_t greenAlphaSum = 0;
            for (int tap = 0; tap < across.count[x]; ++tap) {
                blueRedSum += blueRed(pixels[tap]) * taps[tap];
                greenAlphaSum += greenAlpha(pixels[tap]) * taps[tap];
            }
            out[x] = pack(blueRedSum, greenAlphaSum);
        }
    }
    return result;
}

} // namespace platform
