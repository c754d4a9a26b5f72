// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Capture/ImageScaling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace platform {
namespace {

// Tests scaledToFit() on images built in memory: the size it chooses for a box, the averaging of
// pixels, premultiplied alpha and empty input. The size cases come from a table and use this flat
// image, where averaging must give back the very colour that went in. The hand-made images after
// them check the averaging itself, with values small enough to work out on paper.
CapturedImage filled(int width, int height, std::uint32_t colour)
{
    return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, colour)};
}

struct FitCase {
    const char* name;
    int sourceWidth, sourceHeight, boxWidth, boxHeight;
    int width, height;
};

class ScaledToFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(ScaledToFit, KeepsTheAspectRatioAndAFlatColourExactly)
{
    const auto& c = GetParam();
    // Four different channel values, so a swapped or wrongly rounded channel shows. None exceeds
    // the alpha of 0xCC, as premultiplied colour needs.
    constexpr std::uint32_t colour = 0xCC336699u;
    const auto scaled = scaledToFit(filled(c.sourceWidth, c.sourceHeight, colour), c.boxWidth, c.boxHeight);
    EXPECT_EQ(scaled.width, c.width);
    EXPECT_EQ(scaled.height, c.height);
    ASSERT_EQ(scaled.pixels.size(), static_cast<std::size_t>(c.width) * c.height);
    for (const auto pixel : scaled.pixels)
        ASSERT_EQ(pixel, colour);
}

// The smaller of the two ratios decides. For 1920x1080 into 696x420 they are 0.3625 and 0.389, so
// the height is 1080 * 0.3625 = 391.5, rounded to 392. The hairline's height would be 0.2 and is
// held at one pixel.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ScaledToFit,
    ::testing::Values(FitCase{"AFullHDCaptureIntoACard", 1920, 1080, 696, 420, 696, 392},
                      FitCase{"ATallWindowMeetsTheHeight", 600, 1200, 400, 400, 200, 400},
                      FitCase{"AnUnevenRatio", 1000, 333, 97, 97, 97, 32},
                      FitCase{"ASmallWindowIsEnlarged", 40, 20, 400, 400, 400, 200},
                      FitCase{"AHairlineKeepsOnePixel", 3000, 2, 300, 300, 300, 1},
                      FitCase{"TheSameSize", 64, 48, 64, 48, 64, 48}),
    [](const ::testing::TestParamInfo<FitCase>& param) { return std::string(param.param.name); });

TEST(ImageScaling, EachOutputPixelIsTheMeanOfTheAreaItCovers)
{
    // Black and white columns, one pixel each, halved: every pixel grey.
    CapturedImage stripes{4, 2, {}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            stripes.pixels.push_back(x % 2 == 0 ? 0xFF000000u : 0xFFFFFFFFu);
    }
    // Each output pixel covers two black and two white ones: 255 / 2 = 127.5, rounded to 0x80.
    const auto scaled = scaledToFit(stripes, 2, 1);
    ASSERT_EQ(scaled.width, 2);
    EXPECT_EQ(scaled.pixel(0, 0), 0xFF808080u);
    EXPECT_EQ(scaled.pixel(1, 0), 0xFF808080u);

    // Three source pixels into two: the middle one is shared half and half.
    const CapturedImage row{3, 1, {0xFF000000u, 0xFF0000FFu, 0xFF0000FFu}};
    // Each output pixel covers 1.5 source pixels, so the first gets blue 0.5 * 255 / 1.5 = 85, or
    // 0x55.
    const auto shared = scaledToFit(row, 2, 1);
    EXPECT_EQ(shared.pixel(0, 0), 0xFF000055u);
    EXPECT_EQ(shared.pixel(1, 0), 0xFF0000FFu);
}

TEST(ImageScaling, TranslucentPixelsStayPremultiplied)
{
    const CapturedImage half{2, 1, {0x80800000u, 0x00000000u}};
    // Alpha and red are averaged alike: 0x80 with 0 gives 0x40 in both.
    const auto scaled = scaledToFit(half, 1, 1);
    EXPECT_EQ(scaled.pixel(0, 0), 0x40400000u);
}

TEST(ImageScaling, NothingComesOfAnEmptyImageOrBox)
{
    EXPECT_EQ(scaledToFit({}, 100, 100), CapturedImage{});
    EXPECT_EQ(scaledToFit(filled(10, 10, 0xFFFFFFFFu), 0, 10), CapturedImage{});
}

} // namespace
} // namespace platform
