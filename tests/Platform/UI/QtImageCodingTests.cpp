// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtImageCoding.h"
#include "tests/Support/SyntheticPng.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace platform {
namespace {

// Checks that a picture's declared size and its pixels are read correctly from several formats,
// written back as PNG, and read into a frame the caller already holds. The inputs are made in
// memory with Qt's own writers, so the expected values come from known colours. A PNG that
// declares a size but cannot be decoded separates reading the header from reading the pixels.
// Unreadable input ends in an empty result: no size, a null image or false.
std::string encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes.toStdString();
}

// Red grows with x and green with y, so swapped axes or a shifted row change the pixels. The
// highest values, 180 and 160, fit a channel, and qRgb makes each pixel opaque, so the
// premultiplied format holds the colours unchanged.
QImage sample()
{
    QImage image(7, 5, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(30 * x, 40 * y, 200));
    }
    return image;
}

TEST(QtImageCodingTest, ReadsTheDeclaredSizeOfEveryFormatWithoutDecoding)
{
    const QtImageCoding coding;
    for (const char* format : {"png", "tiff", "bmp", "jpeg"})
        EXPECT_EQ(coding.imageSize(encoded(sample(), format)), (ImageSize{7, 5})) << format;
    // The size is found although the same kind of file fails to decode below, so it has to come
    // from the header alone.
    EXPECT_EQ(coding.imageSize(tervalin::testing::headerOnlyPng(12000, 9000)), (ImageSize{12000, 9000}));
    EXPECT_EQ(coding.imageSize("not an image at all"), std::nullopt);
    EXPECT_EQ(coding.imageSize(""), std::nullopt);
}

TEST(QtImageCodingTest, DecodesAndWritesPNGThatReadsBackToTheSamePixels)
{
    const QtImageCoding coding;
    const SharedImage pixels = coding.decode(encoded(sample(), "tiff"));
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 7);
    EXPECT_EQ(pixels->height, 5);
    // At x = 3 and y = 2 red is 90, green 80 and blue 200, which are 5a, 50 and c8 behind an
    // opaque alpha.
    EXPECT_EQ(pixels->pixel(3, 2), 0xff5a50c8u);

    const auto png = coding.pngData(*pixels);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->substr(1, 3), "PNG");
    const SharedImage again = coding.decode(*png);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *pixels);

    EXPECT_EQ(coding.decode("not an image"), nullptr);
    EXPECT_EQ(coding.decode(tervalin::testing::headerOnlyPng(4, 4)), nullptr);
    EXPECT_EQ(coding.pngData(CapturedImage{}), std::nullopt);
}

TEST(QtImageCodingTest, ReadingIntoAFrameGivesWhatAThumbnailGivesWhateverTheFrameHeldBefore)
{
    const QtImageCoding coding;
    QImage translucent(6, 4, QImage::Format_ARGB32);
    // Alpha runs from 20 in the first column to 220 in the last, so no pixel is opaque and
    // premultiplying changes the red of each one: 200 at alpha 20 becomes about 16.
    for (int y = 0; y < translucent.height(); ++y)
        for (int x = 0; x < translucent.width(); ++x)
            translucent.setPixel(x, y, qRgba(200, 40 * x, 30 * y, 40 * x + 20));
    QImage rgb(7, 5, QImage::Format_RGB888);
    rgb.fill(QColor(10, 120, 240));
    QImage large(40, 30, QImage::Format_RGB32);
    large.fill(QColor(90, 60, 30));
    // A limit of 8192 is above each source's size and leaves it as it is; the limit of 16 brings
    // 40 x 30 down to 16 x 12.
    const struct {
        const char* name;
        std::string bytes;
        int maxSide;
    } cases[] = {
        {"opaque PNG", encoded(sample(), "png"), 8192},
        {"translucent PNG, premultiplied on reading", encoded(translucent, "png"), 8192},
        {"PNG without alpha", encoded(rgb, "png"), 8192},
        {"scaled down", encoded(large, "png"), 16},
        {"JPEG", encoded(large, "jpeg"), 8192},
    };
    // An empty frame, one smaller than each result and one larger, the last two filled with
    // colours that would show if old pixels or an old size were left behind.
    const CapturedImage held[] = {{}, {3, 2, std::vector<std::uint32_t>(6, 0xFF123456)},
                                  {100, 100, std::vector<std::uint32_t>(10000, 0x80402010)}};
    for (const auto& each : cases) {
        const SharedImage expected = coding.thumbnail(each.bytes, each.maxSide);
        ASSERT_TRUE(expected) << each.name;
        for (const auto& before : held) {
            // Each run gets a fresh copy, because reading changes the frame and the next case
            // needs the original content.
            CapturedImage frame = before;
            ASSERT_TRUE(coding.thumbnailInto(each.bytes, each.maxSide, frame)) << each.name;
            EXPECT_EQ(frame, *expected) << each.name << " into " << before.width << " x " << before.height;
        }
    }
    // The 35 pixels are exactly 7 x 5, the size of the sample, so the read has no need for other
    // memory; the pointer taken next shows whether the buffer was kept.
    CapturedImage frame{7, 5, std::vector<std::uint32_t>(35)};
    const std::uint32_t* memory = frame.pixels.data();
    ASSERT_TRUE(coding.thumbnailInto(encoded(sample(), "png"), 8192, frame));
    EXPECT_EQ(frame.pixels.data(), memory) << "a frame of the still's size is decoded into, not replaced";
    EXPECT_FALSE(coding.thumbnailInto("not an image", 8192, frame));
    EXPECT_FALSE(coding.thumbnailInto(tervalin::testing::headerOnlyPng(4, 4), 8192, frame));
}

} // namespace
} // namespace platform
