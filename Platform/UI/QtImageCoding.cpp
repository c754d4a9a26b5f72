#include "Platform/UI/QtImageCoding.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <cstring>

namespace platform {

namespace {

// The clipboard's largest image: a hundred million pixels.
constexpr std::int64_t largestDecodedImage = 100'000'000;

QByteArray borrowed(std::string_view bytes)
{
    return QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

QImage decodeQImage(std::string_view encoded, std::int64_t maximumPixels)
{
    QByteArray bytes = borrowed(encoded);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Four bytes a pixel, in mebibytes, with room for the reader's rounding.
    reader.setAllocationLimit(static_cast<int>(maximumPixels * 4 / (1024 * 1024) + 16));
    return reader.read();
}

std::optional<ImageSize> QtImageCoding::imageSize(std::string_view encoded) const
{
    QByteArray bytes = borrowed(encoded);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    return ImageSize{size.width(), size.height()};
}

SharedImage QtImageCoding::decode(std::string_view encoded) const
{
    const QImage read = decodeQImage(encoded, largestDecodedImage);
    if (read.isNull())
        return nullptr;
    const QImage image = read.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    auto decoded = std::make_shared<CapturedImage>();
    decoded->width = image.width();
    decoded->height = image.height();
    decoded->pixels.resize(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
    const std::size_t rowBytes = static_cast<std::size_t>(image.width()) * sizeof(std::uint32_t);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(decoded->pixels.data() + static_cast<std::size_t>(y) * image.width(), image.constScanLine(y),
                    rowBytes);
    return decoded;
}

std::optional<std::string> QtImageCoding::pngData(const CapturedImage& image) const
{
    if (image.width <= 0 || image.height <= 0)
        return std::nullopt;
    const QImage view(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                      static_cast<qsizetype>(image.width) * 4, QImage::Format_ARGB32_Premultiplied);
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(view))
        return std::nullopt;
    return encoded.toStdString();
}

} // namespace platform
