// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtDevicePixels.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <limits>

namespace platform {

namespace {

// Converts rectangles and points between Qt's logical units and device pixels, and reads or places
// windows, screens and the pointer in the latter. Each conversion scales the offset from the
// screen's own top-left corner, so it needs the right screen: deviceScreenAt() finds it for a
// device point, devicePointer() for a logical one. Results are rounded to the nearest whole
// number, halves away from zero, which means a round trip can be off by a pixel.
int whole(double value) { return static_cast<int>(std::lround(value)); }

// Squared distance from the point to the rectangle (0 inside it).
long long distance(QPoint point, const QRect& rect)
{
    // QRect::right() and bottom() are the last pixels inside, so a point one pixel past the edge
    // is at distance 1. The long long keeps the squares from overflowing.
    const long long dx = point.x() < rect.left() ? rect.left() - point.x()
                         : point.x() > rect.right() ? point.x() - rect.right()
                                                    : 0;
    const long long dy = point.y() < rect.top() ? rect.top() - point.y()
                         : point.y() > rect.bottom() ? point.y() - rect.bottom()
                                                     : 0;
    return dx * dx + dy * dy;
}

} // namespace

// On a screen at (1920, 0) with scale 2, logical (2020, 50, 300, 200) becomes x = 1920 + 100 * 2 =
// 2120, y = 100 and size 600x400.
QRect deviceRect(const QRect& logical, const QScreen& screen)
{
    const double scale = screen.devicePixelRatio();
    const QPoint origin = screen.geometry().topLeft();
    return QRect(whole(origin.x() + (logical.x() - origin.x()) * scale),
                 whole(origin.y() + (logical.y() - origin.y()) * scale), whole(logical.width() * scale),
                 whole(logical.height() * scale));
}

// Undoes deviceRect() up to rounding: at scale 1.5 a device width of 100 gives 67 logical units,
// which turn back into 101 pixels.
QRect logicalRect(const QRect& device, const QScreen& screen)
{
    const double scale = screen.devicePixelRatio();
    const QPoint origin = screen.geometry().topLeft();
    return QRect(whole(origin.x() + (device.x() - origin.x()) / scale),
                 whole(origin.y() + (device.y() - origin.y()) / scale), whole(device.width() / scale),
                 whole(device.height() / scale));
}

// Only the corner is used, so the empty size does not matter.
QPoint devicePoint(QPoint logical, const QScreen& screen)
{
    return deviceRect(QRect(logical, QSize()), screen).topLeft();
}

std::vector<DeviceScreen> deviceScreens()
{
    std::vector<DeviceScreen> screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    auto add = [&screens](QScreen* screen) {
        screens.push_back({screen, deviceRect(screen->geometry(), *screen),
                           deviceRect(screen->availableGeometry(), *screen), screen->devicePixelRatio()});
    };
    if (primary != nullptr)
        add(primary);
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            add(screen);
    }
    return screens;
}

DesktopSpace deviceDesktopSpace()
{
    std::vector<DisplayRect> frames;
    for (const auto& screen : deviceScreens())
        frames.push_back({double(screen.frame.x()), double(screen.frame.y()), double(screen.frame.width()),
                          double(screen.frame.height())});
    return DesktopSpace::below(frames);
}

// A point inside a frame has distance 0. The comparison is strict, so on a tie the earlier screen
// wins, which is the primary one in a list from deviceScreens(). An empty list gives null.
const DeviceScreen* deviceScreenAt(QPoint device, const std::vector<DeviceScreen>& screens)
{
    const DeviceScreen* nearest = nullptr;
    long long nearestDistance = std::numeric_limits<long long>::max();
    for (const auto& screen : screens) {
        const long long d = distance(device, screen.frame);
        if (d < nearestDistance) {
            nearest = &screen;
            nearestDistance = d;
        }
    }
    return nearest;
}

QPoint devicePointer()
{
    const QPoint logical = QCursor::pos();
    // The logical point lies on exactly one screen's logical geometry.
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().contains(logical))
            return devicePoint(logical, *screen);
    }
    // A position that no screen contains is converted as if it lay on the primary one; without any
    // screen it is returned unscaled.
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary != nullptr ? devicePoint(logical, *primary) : logical;
}

void placeWindow(QWidget& window, const QRect& device)
{
    const auto screens = deviceScreens();
    const DeviceScreen* home = deviceScreenAt(device.center(), screens);
    // Without screens there is no scale to convert with, so the rectangle is used as it is.
    if (home == nullptr) {
        window.setGeometry(device);
        return;
    }
    // Qt converts a window's geometry with the scale and origin of the
    // window's own screen: that screen comes first, and the logical centre
    // then lies on it, so Qt keeps it.
    if (window.screen() != home->screen)
        window.setScreen(home->screen);
    window.setGeometry(logicalRect(device, *home->screen));
}

// Like placeWindow(), this deals in the geometry without the window manager's frame, so the two
// can be used as a pair.
QRect deviceGeometry(const QWidget& window)
{
    const QScreen* screen = window.screen();
    return screen != nullptr ? deviceRect(window.geometry(), *screen) : window.geometry();
}

DisplayRect toDisplay(const QRect& device, const DesktopSpace& space)
{
    return space.flipped({double(device.x()), double(device.y()), double(device.width()), double(device.height())});
}

// The same flip serves both directions. Position and size are rounded separately, so an edge can
// move: x 10.5 with width 10.5 becomes 11 and 11, ending at 22 instead of 21.
QRect fromDisplay(const DisplayRect& display, const DesktopSpace& space)
{
    const DisplayRect turned = space.flipped(display);
    return QRect(whole(turned.x), whole(turned.y), whole(turned.width), whole(turned.height));
}

} // namespace platform
