#include "Platform/UI/QtImageCoding.h"
#include "tests/Support/SyntheticPng.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace platform {
namespace {

std::string encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes.toStdString();
}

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

} // namespace
} // namespace platform
