// SPDX-License-Identifier: GPL-3.0-or-later
// What one thumbnail costs once its capture has arrived: a full-HD window
// image scaled to the size a switcher card asks for on a full-HD screen
// (preview 210 points high, a 16:10 window, at twice the points for sharp
// pixels) and to the larger size of the "high" quality.

#include "Platform/Capture/ImageScaling.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

platform::CapturedImage fullHDCapture()
{
    platform::CapturedImage image{1920, 1080, {}};
    image.pixels.reserve(1920u * 1080u);
    for (int y = 0; y < 1080; ++y) {
        for (int x = 0; x < 1920; ++x)
            image.pixels.push_back(0xFF000000u | (static_cast<std::uint32_t>(x & 0xFF) << 16) |
                                   (static_cast<std::uint32_t>(y & 0xFF) << 8) | static_cast<std::uint32_t>((x ^ y) & 0xFF));
    }
    return image;
}

void BM_ScaleFullHDCaptureToCard(benchmark::State& state)
{
    const auto capture = fullHDCapture();
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
    for (auto _ : state) {
        auto thumbnail = platform::scaledToFit(capture, width, height);
        benchmark::DoNotOptimize(thumbnail.pixels.data());
    }
}
// Balanced quality: a 336 x 210 preview asks for 672 x 420; high: 974 x 609.
BENCHMARK(BM_ScaleFullHDCaptureToCard)->Args({672, 420})->Args({974, 609})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
