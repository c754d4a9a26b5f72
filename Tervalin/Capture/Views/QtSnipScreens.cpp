#include "Tervalin/Capture/Views/QtSnipScreens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace tervalin::app {

using vantrel::core::Point;
using vantrel::core::Rect;

namespace {

Rect rectOf(const QRect& rect) { return Rect(rect.x(), rect.y(), rect.width(), rect.height()); }

} // namespace

std::vector<Rect> QtSnipScreens::frames() const
{
    std::vector<Rect> frames;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        frames.push_back(rectOf(primary->geometry()));
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            frames.push_back(rectOf(screen->geometry()));
    return frames;
}

Point QtSnipScreens::pointer() const
{
    const QPoint position = QCursor::pos();
    return {static_cast<double>(position.x()), static_cast<double>(position.y())};
}

ScreenInsets QtSnipScreens::taskbarInsets(const Rect& frame) const
{
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect geometry = screen->geometry();
        if (rectOf(geometry) != frame)
            continue;
        const QRect available = screen->availableGeometry();
        return {static_cast<double>(available.left() - geometry.left()),
                static_cast<double>(geometry.bottom() - available.bottom())};
    }
    return {};
}

} // namespace tervalin::app
