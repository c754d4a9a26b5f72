#pragma once

#include "Platform/Capture/CapturedImage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct ImageSize {
    int width = 0;
    int height = 0;

    std::int64_t pixels() const { return std::int64_t{width} * height; }
    bool operator==(const ImageSize&) const = default;
};

// Encoded images (PNG, JPEG, TIFF, BMP, ...) to pixels and pixels to PNG.
// Safe to use from any thread.
class ImageCoding {
public:
    virtual ~ImageCoding() = default;

    // The size an encoded image declares, read from its header without
    // decoding its pixels; nothing when the bytes are no image that can be
    // read.
    virtual std::optional<ImageSize> imageSize(std::string_view encoded) const = 0;
    // The pixels; null when the bytes cannot be decoded.
    virtual SharedImage decode(std::string_view encoded) const = 0;
    // The image as PNG; nothing when the encoder fails.
    virtual std::optional<std::string> pngData(const CapturedImage& image) const = 0;
};

} // namespace platform
