// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/Media/sim/SimImageCoding.h"

#include "Platform/Capture/ImageScaling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// Seven characters in an eight-byte field: the last byte stays zero, and header() compares only
// the first seven.
constexpr std::string_view magic = "SIMIMG1";

// Copied to and from the bytes as it lies in memory, padding and byte order included, so changing
// a field changes the format for encode() and all the readers below.
struct Layout {
    char magic[8];
    std::uint32_t format;
    double quality;
    std::int32_t width;
    std::int32_t height;
};

} // namespace

std::optional<std::string> SimImageCoding::encode(const CapturedImage& image, ImageFileFormat format,
                                                 double quality) const
{
    // Refusals come before the counter, so only images that are really encoded are counted.
    if (failsEncoding_ || image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
        return std::nullopt;
    ++encodings_;
    Layout layout{};
    std::memcpy(layout.magic, magic.data(), magic.size());
    layout.format = format == ImageFileFormat::jpeg ? 1 : 0;
    layout.quality = quality;
    layout.width = image.width;
    layout.height = image.height;
    // The header is followed by the raw pixels: a 2 × 3 image takes sizeof layout plus 24 bytes.
    std::string bytes(sizeof layout + image.pixels.size() * sizeof(std::uint32_t), '\0');
    std::memcpy(bytes.data(), &layout, sizeof layout);
    std::memcpy(bytes.data() + sizeof layout, image.pixels.data(), image.pixels.size() * sizeof(std::uint32_t));
    return bytes;
}

// Accepts only bytes of exactly the length the stored size calls for, so decode() can copy without
// checking again. Any format value other than 1 reads as PNG.
std::optional<SimImageCoding::Header> SimImageCoding::header(std::string_view bytes)
{
    Layout layout{};
    if (bytes.size() < sizeof layout)
        return std::nullopt;
    std::memcpy(&layout, bytes.data(), sizeof layout);
    if (std::string_view(layout.magic, magic.size()) != magic || layout.width <= 0 || layout.height <= 0 ||
        bytes.size() != sizeof layout + static_cast<std::size_t>(layout.width) * layout.height * sizeof(std::uint32_t))
        return std::nullopt;
    return Header{layout.format == 1 ? ImageFileFormat::jpeg : ImageFileFormat::png, layout.quality};
}

std::optional<ImageSize> SimImageCoding::imageSize(std::string_view bytes) const
{
    if (!header(bytes))
        return std::nullopt;
    // Header carries no dimensions, so the layout is copied out a second time. Copying also avoids
    // reading through a pointer that may be misaligned.
    Layout layout{};
    std::memcpy(&layout, bytes.data(), sizeof layout);
    return ImageSize{layout.width, layout.height};
}

SharedImage SimImageCoding::decode(std::string_view bytes) const
{
    if (!header(bytes))
        return nullptr;
    Layout layout{};
    std::memcpy(&layout, bytes.data(), sizeof layout);
    auto image = std::make_shared<CapturedImage>();
    image->width = layout.width;
    image->height = layout.height;
    image->pixels.resize(static_cast<std::size_t>(layout.width) * layout.height);
    std::memcpy(image->pixels.data(), bytes.data() + sizeof layout, image->pixels.size() * sizeof(std::uint32_t));
    return image;
}

SharedImage SimImageCoding::thumbnail(std::string_view bytes, int maximumPixelSize) const
{
    SharedImage full = decode(bytes);
    if (!full || maximumPixelSize <= 0)
        return nullptr;
    // Counted once the bytes have decoded and the limit is positive, even if no scaling follows.
    ++thumbnails_;
    // An image that already fits is handed back as decoded, never enlarged.
    if (std::max(full->width, full->height) <= maximumPixelSize)
        return full;
    return std::make_shared<CapturedImage>(scaledToFit(*full, maximumPixelSize, maximumPixelSize));
}

} // namespace platform
