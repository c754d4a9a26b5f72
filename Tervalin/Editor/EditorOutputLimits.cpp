// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/EditorDocument.h"
#include "Tervalin/Editor/EditorImageRenderer.h"

#include <algorithm>
#include <cmath>

namespace tervalin::app {

// Keeps output images within a largest side and a largest pixel count: one test for a size, one
// scale that makes a size fit, and the same test for a region of the document.
bool withinOutputLimits(double width, double height)
{
    return std::isfinite(width) && std::isfinite(height) && width <= maxOutputSide && height <= maxOutputSide
        && width * height <= maxOutputPixels;
}

// Never enlarges, and the strictest limit wins. Area shrinks with the square of the scale, hence
// the root: four times the allowed pixels gives 0.5.
double outputScale(double width, double height)
{
    double scale = 1;
    if (width > 0)
        scale = std::min(scale, maxOutputSide / width);
    if (height > 0)
        scale = std::min(scale, maxOutputSide / height);
    if (width > 0 && height > 0)
        scale = std::min(scale, std::sqrt(maxOutputPixels / (width * height)));
    return scale;
}

Size renderedRegionPixels(const EditorState& state, const Rect& region)
{
    const Size points = state.image.size;
    // The lower bound of 1 avoids dividing by zero for an image without width.
    const double scale = state.image.pixelSize().width / std::max(points.width, 1.0);
    return {std::round(points.width * region.width() * scale), std::round(points.height * region.height() * scale)};
}

bool regionWithinOutputLimits(const EditorState& state, const Rect& region)
{
    const Size pixels = renderedRegionPixels(state, region);
    return withinOutputLimits(pixels.width, pixels.height);
}

} // namespace tervalin::app
