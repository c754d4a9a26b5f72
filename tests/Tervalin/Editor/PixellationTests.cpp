// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/EditorFixtures.h"

#include "Tervalin/Editor/Pixellation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tervalin::app {
namespace {

using testing::coordinateImage;

struct BlockCase {
    int width;
    double strength;
    double block;
};

class PixelBlockSize : public ::testing::TestWithParam<BlockCase> {};

TEST_P(PixelBlockSize, IsAShareOfTheWidthAtLeastEight)
{
    EXPECT_NEAR(pixelBlockSize(GetParam().width, GetParam().strength), GetParam().block, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, PixelBlockSize,
                         ::testing::Values(BlockCase{2880, 0.006, 17.28}, BlockCase{2880, 0.012, 34.56},
                                           BlockCase{2880, 0.022, 63.36}, BlockCase{1333, 0.006, 8.0},
                                           BlockCase{300, 0.006, 8.0}, BlockCase{300, 0.012, 8.0},
                                           BlockCase{300, 0.022, 8.0}));

// Red holds x and green y of the pixel a copied pixel came from.
int sourceX(std::uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xff); }
int sourceY(std::uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xff); }

TEST(PixellatedImage, BlocksAreAlignedOnTheImageCentre)
{
    // 100 × 60 pixels with 8-pixel blocks: block edges at 50 ± 8k across and
    // 30 ± 8k down; each block shows the pixel at its centre.
    const EditorImage image = coordinateImage(100, 60);
    const auto copy = pixellatedImage(image, 0.006);
    ASSERT_TRUE(copy);
    const auto& pixels = *copy->bitmap;
    EXPECT_EQ(copy->size, image.size);
    // The block right of and below the centre spans 50..57 and 30..37.
    EXPECT_EQ(sourceX(pixels.pixel(50, 30)), 54);
    EXPECT_EQ(sourceY(pixels.pixel(50, 30)), 34);
    EXPECT_EQ(pixels.pixel(57, 37), pixels.pixel(50, 30));
    // Its neighbours across the centre lines differ.
    EXPECT_EQ(sourceX(pixels.pixel(49, 30)), 46);
    EXPECT_EQ(sourceY(pixels.pixel(50, 29)), 26);
    EXPECT_NE(pixels.pixel(58, 30), pixels.pixel(57, 30));
    // A block cut by the left edge (2 pixels wide) takes its centre's pixel
    // clamped into the image.
    EXPECT_EQ(sourceX(pixels.pixel(0, 30)), 0);
    EXPECT_EQ(sourceX(pixels.pixel(2, 30)), 6);
}

TEST(PixellatedImage, KeepsThePointSizeOfAScaledImage)
{
    EditorImage image = coordinateImage(64, 64);
    image.size = {32, 32};
    const auto copy = pixellatedImage(image, 0.012);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->size, (Size{32, 32}));
    EXPECT_EQ(copy->bitmap->width, 64);
}

TEST(PixellatedImage, NoneWithoutPixels)
{
    EXPECT_FALSE(pixellatedImage(EditorImage{}, 0.012));
}

} // namespace
} // namespace tervalin::app
