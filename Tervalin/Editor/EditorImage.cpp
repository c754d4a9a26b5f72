// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/EditorImage.h"

#include <memory>

namespace tervalin::app {

// Wraps shared pixels as a picture of one point per pixel; without a bitmap the size keeps its
// default.
EditorImage::EditorImage(platform::SharedImage pixels) : bitmap(std::move(pixels))
{
    if (bitmap)
        size = {static_cast<double>(bitmap->width), static_cast<double>(bitmap->height)};
}

EditorImage EditorImage::fromPixels(platform::CapturedImage pixels)
{
    return EditorImage(std::make_shared<const platform::CapturedImage>(std::move(pixels)));
}

vantrel::core::Size EditorImage::pixelSize() const
{
    // Also taken when a bitmap exists but one of its sides is zero.
    if (!hasBitmap())
        return size;
    return {static_cast<double>(bitmap->width), static_cast<double>(bitmap->height)};
}

} // namespace tervalin::app
