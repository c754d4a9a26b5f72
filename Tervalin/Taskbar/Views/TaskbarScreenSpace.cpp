// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Views/TaskbarScreenSpace.h"

#include "Platform/UI/QtDevicePixels.h"

namespace tervalin::app {

// Turns y over within the desktop. The desktop space is asked for at each call, so the result
// follows the desktop as it is now.
vantrel::core::Rect fromDevice(const QRect& device)
{
    const platform::DisplayRect rect = platform::toDisplay(device, platform::deviceDesktopSpace());
    return {rect.x, rect.y, rect.width, rect.height};
}

// The inverse of fromDevice(), through the same desktop space. Both have to use the same one, or a
// frame read and put back would move vertically.
QRect toDevice(const vantrel::core::Rect& rect)
{
    return platform::fromDisplay({rect.minX(), rect.minY(), rect.width(), rect.height()},
                                 platform::deviceDesktopSpace());
}

vantrel::core::Rect windowFrame(const QWidget& window) { return fromDevice(platform::deviceGeometry(window)); }

void placeWindow(QWidget& window, const vantrel::core::Rect& frame) { platform::placeWindow(window, toDevice(frame)); }

} // namespace tervalin::app
