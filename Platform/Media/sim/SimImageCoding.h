// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Images/ImageCoding.h"

#include <atomic>

namespace platform {

// A codec of its own simple lossless format, so tests need no image library:
// a header naming the format and the JPEG quality, the size, then the raw
// pixels. What it writes it reads back exactly; anything else is no image.
// Encoding can be made to fail, as an encoder out of memory would.
class SimImageCoding : public ImageCoding {
public:
    std::optional<ImageSize> imageSize(std::string_view bytes) const override;
    std::optional<std::string> encode(const CapturedImage& image, ImageFileFormat format,
                                      double quality = 1.0) const override;
    SharedImage decode(std::string_view bytes) const override;
    SharedImage thumbnail(std::string_view bytes, int maximumPixelSize) const override;

    // The format and quality the bytes were written with; none for bytes
    // this codec did not write.
    struct Header {
        ImageFileFormat format = ImageFileFormat::png;
        double quality = 1.0;
    };
    static std::optional<Header> header(std::string_view bytes);

    void setFailsEncoding(bool fails) { failsEncoding_ = fails; }
    int encodings() const { return encodings_; }
    int thumbnailsMade() const { return thumbnails_; }

private:
    std::atomic<bool> failsEncoding_{false};
    mutable std::atomic<int> encodings_{0};
    mutable std::atomic<int> thumbnails_{0};
};

} // namespace platform
