// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Images/ImageCoding.h"

class QImage;

namespace platform {

// Qt's image readers (PNG, JPEG, BMP, GIF and whatever image plugins are
// installed, TIFF among them) and its PNG and JPEG writers (libpng,
// libjpeg-turbo). Works without an application object.
class QtImageCoding final : public ImageCoding {
public:
    std::optional<ImageSize> imageSize(std::string_view encoded) const override;
    SharedImage decode(std::string_view encoded) const override;
    std::optional<std::string> encode(const CapturedImage& image, ImageFileFormat format,
                                      double quality = 1.0) const override;
    SharedImage thumbnail(std::string_view encoded, int maximumPixelSize) const override;
    bool thumbnailInto(std::string_view encoded, int maximumPixelSize, CapturedImage& image) const override;
};

// Decodes with room for images up to `maximumPixels` (Qt's own limit stops
// at 64 million); a null image when it cannot.
QImage decodeQImage(std::string_view encoded, std::int64_t maximumPixels);

} // namespace platform
