#pragma once

#include "Platform/Capture/CapturedImage.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The file formats a still is written in.
enum class ImageFileFormat { png, jpeg };

// Turns stills into file bytes and back. Safe to call from any thread, so
// thumbnails can be decoded off the main thread.
class ImageCodec {
public:
    virtual ~ImageCodec() = default;

    // PNG at a fast compression level, or JPEG at `quality` (0...1, the share
    // of the best quality). Nothing when the image cannot be encoded (an
    // empty image, an encoder that fails).
    virtual std::optional<std::string> encode(const CapturedImage& image, ImageFileFormat format,
                                              double quality = 1.0) const = 0;
    // The whole image in the bytes; none when they hold no image this codec
    // reads, or one without pixels.
    virtual SharedImage decode(std::string_view bytes) const = 0;
    // The image scaled down (never up) so that its longer side is at most
    // `maximumPixelSize` pixels, its aspect ratio kept; none as for decode().
    virtual SharedImage thumbnail(std::string_view bytes, int maximumPixelSize) const = 0;
};

} // namespace platform
