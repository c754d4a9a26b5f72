// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/EncodedScreenshot.h"

namespace tervalin::app {

// Encodes the picture on request and keeps one result per format. A failure is kept too, so it is
// not tried again. JPEG at a new quality replaces the slot that earlier returned references point
// into.
const std::optional<std::string>& EncodedScreenshot::bytes(platform::ImageFileFormat format, double quality)
{
    const bool isJpeg = format == platform::ImageFileFormat::jpeg;
    std::optional<Encoding>& slot = isJpeg ? jpeg_ : png_;
    if (!slot || (isJpeg && slot->quality != quality)) {
        std::optional<std::string> encoded;
        if (image_)
            encoded = codec_.encode(*image_, format, quality);
        slot = Encoding{format, quality, std::move(encoded)};
    }
    return slot->bytes;
}

} // namespace tervalin::app
