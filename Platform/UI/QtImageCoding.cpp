#include "Platform/UI/QtImageCoding.h"

#include "Platform/UI/CapturedImageConversion.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// The clipboard's largest image: a hundred million pixels.
constexpr std::int64_t largestDecodedImage = 100'000'000;

// Qt's PNG writer turns its quality into the zlib level (100 is level 0);
// this one gives level 1, the fastest that still compresses.
constexpr int fastPngQuality = 80;

// The longer side at `maximum`, the other rounded, at least 1, as every
// backend scales.
QSize fittingSize(QSize size, int maximum)
{
    const double scale = static_cast<double>(maximum) / std::max(size.width(), size.height());
    return QSize(std::max(1, static_cast<int>(std::lround(size.width() * scale))),
                 std::max(1, static_cast<int>(std::lround(size.height() * scale))));
}

SharedImage shared(const QImage& decoded)
{
    if (decoded.isNull() || decoded.width() <= 0 || decoded.height() <= 0)
        return nullptr;
    return std::make_shared<CapturedImage>(fromQImage(decoded));
}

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

std::optional<std::string> QtImageCoding::encode(const CapturedImage& image, ImageFileFormat format,
                                               double quality) const
{
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
        return std::nullopt;
    QImage view(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                static_cast<qsizetype>(image.width) * 4, QImage::Format_ARGB32_Premultiplied);
    QByteArray output;
    QBuffer buffer(&output);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format == ImageFileFormat::jpeg ? "jpeg" : "png");
    if (format == ImageFileFormat::jpeg) {
        writer.setQuality(static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100)));
        // JPEG has no alpha: flatten onto black, as the premultiplied
        // colours already are.
        if (!writer.write(view.convertToFormat(QImage::Format_RGB32)))
            return std::nullopt;
    } else {
        writer.setQuality(fastPngQuality);
        if (!writer.write(view))
            return std::nullopt;
    }
    return std::string(output.constData(), static_cast<std::size_t>(output.size()));
}

SharedImage QtImageCoding::thumbnail(std::string_view bytes, int maximumPixelSize) const
{
    if (maximumPixelSize <= 0)
        return nullptr;
    QByteArray data = borrowed(bytes);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Readers that can scale while decoding (JPEG) are told the size, so a
    // large picture is never decoded whole.
    if (size.isValid() && std::max(size.width(), size.height()) > maximumPixelSize)
        reader.setScaledSize(fittingSize(size, maximumPixelSize));
    QImage decoded = reader.read();
    if (decoded.isNull())
        return nullptr;
    if (std::max(decoded.width(), decoded.height()) > maximumPixelSize)
        decoded = decoded.scaled(fittingSize(decoded.size(), maximumPixelSize), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
    return shared(decoded);
}

} // namespace platform
