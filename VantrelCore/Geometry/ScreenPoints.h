// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DisplayList.h"
#include "VantrelCore/Geometry/Rect.h"

namespace vantrel::core {

// A display's own points, for the layouts whose sizes are given in points
// (the taskbar strip's 52, the launcher's 820 × 840, the snap panels) on a
// desktop whose display space counts device pixels: anchored at the
// bottom-left corner of the display's frame and scaled by its backing scale
// factor, as the toolkit scales our windows on that display. A layout takes
// the display's frames in its points and gives its result back in pixels;
// at a scale of 1 nothing changes.
class ScreenPoints {
public:
    ScreenPoints(const Rect& frame, double scale);
    explicit ScreenPoints(const platform::DisplayScreen& screen);

    Rect toPoints(const Rect& pixels) const;
    Rect toPixels(const Rect& points) const;
    Point toPoints(Point pixels) const;
    Point toPixels(Point points) const;
    double scale() const { return scale_; }

private:
    Point origin_;
    double scale_;
};

} // namespace vantrel::core
