// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Views/QtSnipScreens.h"

#include "Platform/UI/QtDevicePixels.h"

namespace tervalin::app {

using vantrel::core::Point;
using vantrel::core::Rect;

namespace {

// Turns the platform's integer device-pixel screens and pointer position into the capture code's
// own geometry types, asking the platform again on each call and keeping no state between calls.
Rect rectOf(const QRect& rect) { return Rect(rect.x(), rect.y(), rect.width(), rect.height()); }

} // namespace

std::vector<Rect> QtSnipScreens::frames() const
{
    std::vector<Rect> frames;
    for (const auto& screen : platform::deviceScreens())
        frames.push_back(rectOf(screen.frame));
    return frames;
}

Point QtSnipScreens::pointer() const
{
    const QPoint position = platform::devicePointer();
    return {static_cast<double>(position.x()), static_cast<double>(position.y())};
}

// The frame must equal a current screen's exactly, as one from frames() does while the layout is
// unchanged; without a match the insets are the default ones.
ScreenInsets QtSnipScreens::taskbarInsets(const Rect& frame) const
{
    for (const auto& screen : platform::deviceScreens()) {
        if (rectOf(screen.frame) != frame)
            continue;
        // QRect's bottom() is inclusive, which cancels out here: 1079 - 1039 gives 40.
        return {static_cast<double>(screen.available.left() - screen.frame.left()),
                static_cast<double>(screen.frame.bottom() - screen.available.bottom())};
    }
    return {};
}

platform::DesktopSpace QtSnipScreens::space() const { return platform::deviceDesktopSpace(); }

} // namespace tervalin::app
