// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/CapturedImageConversion.h"

#include <algorithm>
#include <cstdint>

namespace platform {

// Converts between captures and QImage: one direction wraps the shared pixels in place, the other
// converts the format and copies them into a buffer of the result's own.
QImage toQImage(const SharedImage& image)
{
    if (!image || image->width <= 0 || image->height <= 0)
        return {};
    // The pixel words are 0xAARRGGBB premultiplied, which is Qt's
    // ARGB32_Premultiplied on any byte order.
    auto* keeper = new SharedImage(image);
    // Qt runs the cleanup function when the last copy of the image goes, which deletes the
    // reference held on the heap. Because the data is passed as const, a write through the QImage
    // detaches first and leaves the capture unaltered.
    return QImage(
        reinterpret_cast<const uchar*>(image->pixels.data()), image->width, image->height,
        static_cast<qsizetype>(image->width) * 4, QImage::Format_ARGB32_Premultiplied,
        [](void* kept) { delete static_cast<SharedImage*>(kept); }, keeper);
}

CapturedImage fromQImage(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage converted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    CapturedImage captured{converted.width(), converted.height(), {}};
    const std::size_t count = static_cast<std::size_t>(captured.width) * captured.height;
    // Rows without padding copy in one pass, without clearing the pixels
    // first.
    if (converted.bytesPerLine() == static_cast<qsizetype>(captured.width * sizeof(std::uint32_t))) {
        const auto* first = reinterpret_cast<const std::uint32_t*>(converted.constBits());
        captured.pixels.assign(first, first + count);
        return captured;
    }
    // An image already in this format comes back from the conversion with its padding, so rows are
    // copied singly: at width 3, row 2 lands at element 6.
    captured.pixels.resize(count);
    for (int y = 0; y < converted.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(converted.constScanLine(y));
        std::copy_n(row, captured.width, captured.pixels.data() + static_cast<std::size_t>(y) * captured.width);
    }
    return captured;
}

} // namespace platform
