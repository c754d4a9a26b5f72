// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtImageCoding.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A picture with a distinct colour in each quarter, so a lost row, a swapped
// channel or a flipped image shows.
CapturedImage quarters(int width, int height)
{
    CapturedImage image{width, height, {}};
    // The width is widened before the multiplication, so the product is computed as std::size_t
    // and not as int.
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels[static_cast<std::size_t>(y) * width + x] =
                y < height / 2 ? (x < width / 2 ? 0xFFFF0000 : 0xFF00FF00) : (x < width / 2 ? 0xFF0000FF : 0xFFFFFFFF);
    return image;
}

// Gives the largest difference in any of the four 8-bit channels, alpha included. For 0xFFFF0000
// and 0xFFFA0305 the differences are 5, 3, 5 and 0, so the result is 5. Each channel is cast to
// int before subtracting, as an unsigned difference would wrap below zero.
int channelDistance(std::uint32_t a, std::uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

TEST(QtImageCodingEncodingTest, PngKeepsEveryPixelAndJpegComesCloseAtItsQuality)
{
    const QtImageCoding codec;
    const CapturedImage image = quarters(64, 48);

    const auto png = codec.encode(image, ImageFileFormat::png);
    ASSERT_TRUE(png);
    // A PNG signature begins with a byte that is not a letter, so its name starts at index 1.
    EXPECT_EQ(png->substr(1, 3), "PNG");
    const SharedImage decoded = codec.decode(*png);
    ASSERT_TRUE(decoded);
    // PNG is lossless, so the whole picture is compared for equality; JPEG below gets a tolerance
    // instead.
    EXPECT_EQ(*decoded, image);

    const auto best = codec.encode(image, ImageFileFormat::jpeg, 0.95);
    const auto poor = codec.encode(image, ImageFileFormat::jpeg, 0.1);
    ASSERT_TRUE(best && poor);
    // These two bytes are the marker that starts a JPEG stream.
    EXPECT_EQ(best->substr(0, 2), "\xFF\xD8");
    EXPECT_LT(poor->size(), best->size());
    const SharedImage fromJpeg = codec.decode(*best);
    ASSERT_TRUE(fromJpeg);
    // One point in each quarter, at least 16 pixels from the lines at x = 32 and y = 24 where the
    // colours meet and JPEG would blend them.
    for (const auto& [x, y] : {std::pair{8, 8}, {56, 8}, {8, 40}, {56, 40}})
        EXPECT_LE(channelDistance(fromJpeg->pixel(x, y), image.pixel(x, y)), 12) << x << "," << y;
}

TEST(QtImageCodingEncodingTest, ThumbnailsShrinkToTheLongerSideAndNeverGrow)
{
    const QtImageCoding codec;
    const auto png = codec.encode(quarters(1600, 900), ImageFileFormat::png);
    ASSERT_TRUE(png);
    const SharedImage thumbnail = codec.thumbnail(*png, 360);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width, 360);
    // The longer side goes from 1600 to 360, so the height is 900 * 360 / 1600 = 202.5, expected
    // as 203.
    EXPECT_EQ(thumbnail->height, 203);
    EXPECT_EQ(thumbnail->pixel(10, 10), 0xFFFF0000u);

    const auto small = codec.encode(quarters(20, 10), ImageFileFormat::png);
    // Both sides are already under 360, so the width stays 20.
    EXPECT_EQ(codec.thumbnail(*small, 360)->width, 20);
}

TEST(QtImageCodingEncodingTest, NothingIsMadeOfAnEmptyPictureOrOfBytesThatHoldNone)
{
    const QtImageCoding codec;
    EXPECT_FALSE(codec.encode(CapturedImage{}, ImageFileFormat::png));
    EXPECT_FALSE(codec.decode("not a picture"));
    EXPECT_FALSE(codec.thumbnail("", 360));
    const auto png = codec.encode(quarters(8, 8), ImageFileFormat::png);
    // A PNG cut off halfway has to give nothing, not a partly filled picture.
    EXPECT_FALSE(codec.decode(png->substr(0, png->size() / 2)));
}

} // namespace
} // namespace platform
