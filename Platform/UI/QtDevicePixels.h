// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Platform/Desktop/DesktopSpace.h"

#include <QPoint>
#include <QRect>

#include <vector>

class QScreen;
class QWidget;

namespace platform {

// Our windows on the X server's device pixels. Qt counts in logical units:
// each screen keeps its top-left corner where the server has it and is
// scaled by its device pixel ratio from there (QT_SCALE_FACTOR, Xft.dpi), so
// logical positions on different screens do not line up as pixels do, and a
// logical position between two screens belongs to neither. Every window of
// ours is placed, and every screen and the pointer read, in device pixels
// through here; display space is then those pixels turned over
// (DesktopSpace). Main thread only.

// One screen in device pixels (root coordinates).
struct DeviceScreen {
    QScreen* screen = nullptr;
    QRect frame;
    // What the desktop's panels leave of it, as Qt knows it.
    QRect available;
    // Device pixels per logical unit.
    double scale = 1;
};

// Qt's screens, the primary one first.
std::vector<DeviceScreen> deviceScreens();
// Display space over those screens: the same definition as the X display
// list's, from the same RandR monitors.
DesktopSpace deviceDesktopSpace();
// The screen whose frame holds the device point, else the nearest one; none
// without screens.
const DeviceScreen* deviceScreenAt(QPoint device, const std::vector<DeviceScreen>& screens);
// The answer points into `screens`, which must outlive it.
const DeviceScreen* deviceScreenAt(QPoint device, std::vector<DeviceScreen>&& screens) = delete;

// Between a screen's logical units and device pixels.
QRect deviceRect(const QRect& logical, const QScreen& screen);
QRect logicalRect(const QRect& device, const QScreen& screen);
QPoint devicePoint(QPoint logical, const QScreen& screen);
// The pointer, in device pixels.
QPoint devicePointer();

// Places a top-level window over `device`: on the screen that holds the
// rectangle's centre, at the logical place that is those pixels there.
void placeWindow(QWidget& window, const QRect& device);
// Where a top-level window is now, in device pixels.
QRect deviceGeometry(const QWidget& window);

// A device rectangle in display space and back (rounded to whole pixels).
DisplayRect toDisplay(const QRect& device, const DesktopSpace& space);
QRect fromDisplay(const DisplayRect& display, const DesktopSpace& space);

} // namespace platform
