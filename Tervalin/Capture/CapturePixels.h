// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/CaptureControllers.h"

#include "Platform/Capture/CapturedImage.h"

namespace tervalin::app {

// A captured picture as the coordinator and the settings model pass it on:
// the still's pixels, shared.
class CapturePixels final : public CapturedImage {
public:
    explicit CapturePixels(platform::SharedImage pixels) : pixels_(std::move(pixels)) {}
    const platform::SharedImage& pixels() const { return pixels_; }

private:
    platform::SharedImage pixels_;
};

// The pixels of a picture handed over as a CaptureImage; none for an empty
// one.
inline platform::SharedImage pixelsOf(const CaptureImage& image)
{
    const auto* captured = dynamic_cast<const CapturePixels*>(image.get());
    if (!captured || !captured->pixels() || captured->pixels()->width <= 0 || captured->pixels()->height <= 0)
        return nullptr;
    return captured->pixels();
}

inline CaptureImage captureImageOf(platform::SharedImage pixels)
{
    return std::make_shared<const CapturePixels>(std::move(pixels));
}

} // namespace tervalin::app
