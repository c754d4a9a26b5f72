// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Capture/CapturedImage.h"
#include "VantrelCore/Geometry/Rect.h"

#include <utility>

namespace tervalin::app {

// A picture of the editor: its pixels, shared and never changed in place,
// and its size in points, which may differ from its size in pixels (a
// capture of a scaled display). Copies share the pixels, so undo snapshots
// and pictures handed out cost nothing; two copies of one picture compare
// equal, two pictures with equal pixels do not.
struct EditorImage {
    platform::SharedImage bitmap;
    vantrel::core::Size size;

    EditorImage() = default;
    // Points equal pixels.
    explicit EditorImage(platform::SharedImage pixels);
    EditorImage(platform::SharedImage pixels, vantrel::core::Size points) : bitmap(std::move(pixels)), size(points) {}
    // Takes the pixels over; points equal pixels.
    static EditorImage fromPixels(platform::CapturedImage pixels);

    // Width and height in pixels; the size in points when there are none.
    vantrel::core::Size pixelSize() const;
    bool hasBitmap() const { return bitmap && bitmap->width > 0 && bitmap->height > 0; }

    friend bool operator==(const EditorImage& a, const EditorImage& b)
    {
        return a.bitmap == b.bitmap && a.size == b.size;
    }
};

} // namespace tervalin::app
