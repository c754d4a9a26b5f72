// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"
#include "Platform/Images/ImageCoding.h"

#include <optional>
#include <string>

namespace tervalin::app {

// A finished capture on its way through the history, the clipboard and the
// screenshot folder. Each of them asks for its bytes here, so a picture that
// the history keeps as PNG and the folder also wants as PNG is encoded once.
class EncodedScreenshot {
public:
    EncodedScreenshot(platform::SharedImage image, const platform::ImageCoding& codec)
        : image_(std::move(image)), codec_(codec)
    {
    }

    const platform::SharedImage& image() const { return image_; }
    // The picture in `format` (JPEG at `quality`, which PNG ignores); none
    // when it cannot be encoded. Made on the first request of each kind.
    const std::optional<std::string>& bytes(platform::ImageFileFormat format, double quality = 1.0);
    const std::optional<std::string>& png() { return bytes(platform::ImageFileFormat::png); }

private:
    struct Encoding {
        platform::ImageFileFormat format;
        double quality;
        std::optional<std::string> bytes;
    };

    platform::SharedImage image_;
    const platform::ImageCoding& codec_;
    std::optional<Encoding> png_;
    std::optional<Encoding> jpeg_;
};

} // namespace tervalin::app
