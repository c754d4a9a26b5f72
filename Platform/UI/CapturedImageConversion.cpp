#include "Platform/UI/CapturedImageConversion.h"

namespace platform {

QImage toQImage(const SharedImage& image)
{
    if (!image || image->width <= 0 || image->height <= 0)
        return {};
    // The pixel words are 0xAARRGGBB premultiplied, which is Qt's
    // ARGB32_Premultiplied on any byte order.
    auto* keeper = new SharedImage(image);
    return QImage(
        reinterpret_cast<const uchar*>(image->pixels.data()), image->width, image->height,
        static_cast<qsizetype>(image->width) * 4, QImage::Format_ARGB32_Premultiplied,
        [](void* kept) { delete static_cast<SharedImage*>(kept); }, keeper);
}

} // namespace platform
