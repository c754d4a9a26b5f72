// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The file formats a still is written in.
enum class ImageFileFormat { png, jpeg };

struct ImageSize {
    int width = 0;
    int height = 0;

    std::int64_t pixels() const { return std::int64_t{width} * height; }
    bool operator==(const ImageSize&) const = default;
};

// Encoded images (PNG, JPEG, TIFF, BMP, ...) to pixels, and pixels to PNG
// or JPEG file bytes. Safe to use from any thread, so pictures can be
// decoded off the main thread.
class ImageCoding {
public:
    virtual ~ImageCoding() = default;

    // The size an encoded image declares, read from its header without
    // decoding its pixels; nothing when the bytes are no image that can be
    // read.
    virtual std::optional<ImageSize> imageSize(std::string_view encoded) const = 0;
    // The pixels; null when the bytes cannot be decoded.
    virtual SharedImage decode(std::string_view encoded) const = 0;
    // PNG at a fast compression level, or JPEG at `quality` (0...1, the share
    // of the best quality). Nothing when the image cannot be encoded (an
    // empty image, an encoder that fails).
    virtual std::optional<std::string> encode(const CapturedImage& image, ImageFileFormat format,
                                              double quality = 1.0) const = 0;
    // The image scaled down (never up) so that its longer side is at most
    // `maximumPixelSize` pixels, its aspect ratio kept; none as for decode().
    virtual SharedImage thumbnail(std::string_view encoded, int maximumPixelSize) const = 0;
    // What thumbnail() gives, written into `image`, whose pixel memory is
    // used again where the backend can decode into it: frames read one
    // after another then cost no fresh allocation each. False, `image` then
    // unspecified, when the bytes cannot be decoded.
    virtual bool thumbnailInto(std::string_view encoded, int maximumPixelSize, CapturedImage& image) const
    {
        const SharedImage read = thumbnail(encoded, maximumPixelSize);
        if (!read)
            return false;
        image.width = read->width;
        image.height = read->height;
        image.pixels.assign(read->pixels.begin(), read->pixels.end());
        return true;
    }

    // The image as PNG; nothing when the encoder fails.
    std::optional<std::string> pngData(const CapturedImage& image) const
    {
        return encode(image, ImageFileFormat::png);
    }
};

} // namespace platform
