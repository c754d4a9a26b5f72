// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/ScreenCrop.h"

#include <algorithm>
#include <cmath>

namespace tervalin::app {

using vantrel::core::Point;
using vantrel::core::Rect;
using vantrel::core::Size;

namespace {

// Works out which screen and which pixels a selection means, and cuts those pixels out of a still.
// The functions keep no state, and a result that may not exist comes back as an empty optional.
// cropScreenImage() scales the selection by the ratio of still to screen, rounds it outwards,
// checks it against the still and copies row by row. The smallest side is measured in the
// selection's units, before scaling.
constexpr double minimumSide = 3;

} // namespace

std::optional<std::size_t> screenUnderPointer(const std::vector<Rect>& frames, Point pointer)
{
    for (std::size_t index = 0; index < frames.size(); ++index) {
        const Rect& frame = frames[index];
        if (pointer.x >= frame.minX() && pointer.x < frame.maxX() && pointer.y >= frame.minY()
            && pointer.y < frame.maxY())
            return index;
    }
    // Index 0 would lie past the end of an empty list, so this check must come before the
    // fallback.
    if (frames.empty())
        return std::nullopt;
    return 0;
}

std::optional<Rect> desktopBounds(const std::vector<Rect>& frames)
{
    if (frames.empty())
        return std::nullopt;
    // Starting from a real frame and not from 0 keeps the origin out: one frame from x 100 to 300
    // gives a width of 200, not 300.
    double left = frames.front().minX();
    double top = frames.front().minY();
    double right = frames.front().maxX();
    double bottom = frames.front().maxY();
    for (const Rect& frame : frames) {
        left = std::min(left, frame.minX());
        top = std::min(top, frame.minY());
        right = std::max(right, frame.maxX());
        bottom = std::max(bottom, frame.maxY());
    }
    return Rect(left, top, right - left, bottom - top);
}

Rect flippedToTopLeft(const Rect& fromBottomLeft, double screenHeight)
{
    // The top edge is maxY while y grows upwards: on a screen 1000 high, y 100 to 300 gets its new
    // top at 700.
    return Rect(fromBottomLeft.minX(), screenHeight - fromBottomLeft.maxY(), fromBottomLeft.width(),
                fromBottomLeft.height());
}

std::optional<platform::CapturedImage> cropScreenImage(const platform::CapturedImage& still, Size screenSize,
                                                       const Rect& selection)
{
    if (selection.width() < minimumSide || selection.height() < minimumSide || screenSize.width <= 0
        || screenSize.height <= 0)
        return std::nullopt;
    const double sx = still.width / screenSize.width;
    const double sy = still.height / screenSize.height;
    // At a scale of 1.5, x from 3 to 7 becomes 4.5 to 10.5, so pixels 4 up to 11 are taken, 7
    // wide.
    const double left = std::floor(sx * selection.minX());
    const double top = std::floor(sy * selection.minY());
    const double right = std::ceil(sx * selection.maxX());
    const double bottom = std::ceil(sy * selection.maxY());
    // A selection reaching past the still is refused, not clipped. This is tested before the
    // casts, since converting a double outside int's range is undefined.
    if (left < 0 || top < 0 || right > still.width || bottom > still.height || right <= left || bottom <= top)
        return std::nullopt;
    const int x = static_cast<int>(left);
    const int y = static_cast<int>(top);
    platform::CapturedImage crop{static_cast<int>(right - left), static_cast<int>(bottom - top), {}};
    crop.pixels.reserve(static_cast<std::size_t>(crop.width) * static_cast<std::size_t>(crop.height));
    for (int row = 0; row < crop.height; ++row) {
        // Rows follow each other without padding, so `still.pixels` must hold width × height
        // elements. In a still 100 wide, x 5, y 2 and row 1 start at element 305.
        const auto begin = still.pixels.begin()
                           + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y + row) * still.width + x);
        crop.pixels.insert(crop.pixels.end(), begin, begin + crop.width);
    }
    return crop;
}

} // namespace tervalin::app
