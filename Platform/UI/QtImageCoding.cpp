// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtImageCoding.h"

#include "Platform/UI/CapturedImageConversion.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRgb>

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

// A reader over bytes the caller keeps alive, read where they lie rather
// than copied.
class BorrowedImageReader {
public:
    explicit BorrowedImageReader(std::string_view bytes)
        : bytes_(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))),
          buffer_(&bytes_)
    {
        buffer_.open(QIODevice::ReadOnly);
        reader_.setDevice(&buffer_);
    }
    BorrowedImageReader(const BorrowedImageReader&) = delete;
    BorrowedImageReader& operator=(const BorrowedImageReader&) = delete;

    QImageReader* operator->() { return &reader_; }

private:
    QByteArray bytes_;
    QBuffer buffer_;
    QImageReader reader_;
};

} // namespace

QImage decodeQImage(std::string_view encoded, std::int64_t maximumPixels)
{
    BorrowedImageReader reader(encoded);
    // Four bytes a pixel, in mebibytes, with room for the reader's rounding.
    reader->setAllocationLimit(static_cast<int>(maximumPixels * 4 / (1024 * 1024) + 16));
    return reader->read();
}

std::optional<ImageSize> QtImageCoding::imageSize(std::string_view encoded) const
{
    BorrowedImageReader reader(encoded);
    const QSize size = reader->size();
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
    BorrowedImageReader reader(bytes);
    reader->setAutoTransform(true);
    const QSize size = reader->size();
    // Readers that can scale while decoding (JPEG) are told the size, so a
    // large picture is never decoded whole.
    if (size.isValid() && std::max(size.width(), size.height()) > maximumPixelSize)
        reader->setScaledSize(fittingSize(size, maximumPixelSize));
    QImage decoded = reader->read();
    if (decoded.isNull())
        return nullptr;
    if (std::max(decoded.width(), decoded.height()) > maximumPixelSize)
        decoded = decoded.scaled(fittingSize(decoded.size(), maximumPixelSize), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
    return shared(decoded);
}

bool QtImageCoding::thumbnailInto(std::string_view bytes, int maximumPixelSize, CapturedImage& image) const
{
    if (maximumPixelSize <= 0)
        return false;
    BorrowedImageReader reader(bytes);
    reader->setAutoTransform(true);
    const QSize size = reader->size();
    const QImage::Format format = reader->imageFormat();
    // Only a picture read as it is, in one of the 0xAARRGGBB layouts, can
    // land in the caller's memory; anything else takes the general way.
    const bool inPlace = size.isValid() && !size.isEmpty() &&
                         std::max(size.width(), size.height()) <= maximumPixelSize &&
                         reader->transformation() == QImageIOHandler::TransformationNone &&
                         (format == QImage::Format_ARGB32 || format == QImage::Format_RGB32 ||
                          format == QImage::Format_ARGB32_Premultiplied);
    if (!inPlace)
        return ImageCoding::thumbnailInto(bytes, maximumPixelSize, image);
    const auto count = static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height());
    image.pixels.resize(count);
    auto* memory = reinterpret_cast<uchar*>(image.pixels.data());
    // A reader given an image of the size and format it is about to read
    // decodes straight into its memory.
    QImage target(memory, size.width(), size.height(), static_cast<qsizetype>(size.width()) * 4, format);
    if (!reader->read(&target) || target.isNull())
        return false;
    if (target.constBits() != memory) {
        CapturedImage read = fromQImage(target);
        if (read.pixels.empty())
            return false;
        image = std::move(read);
        return true;
    }
    image.width = size.width();
    image.height = size.height();
    if (format == QImage::Format_ARGB32)
        for (std::uint32_t& pixel : image.pixels)
            if (qAlpha(pixel) != 255)
                pixel = qPremultiply(pixel);
    return true;
}

} // namespace platform
