#pragma once

#include "Platform/Media/ImageCodec.h"

namespace platform {

// PNG and JPEG through Qt's image readers and writers (libpng,
// libjpeg-turbo). Needs no application object.
class QtImageCodec : public ImageCodec {
public:
    std::optional<std::string> encode(const CapturedImage& image, ImageFileFormat format,
                                      double quality = 1.0) const override;
    SharedImage decode(std::string_view bytes) const override;
    SharedImage thumbnail(std::string_view bytes, int maximumPixelSize) const override;
};

} // namespace platform
