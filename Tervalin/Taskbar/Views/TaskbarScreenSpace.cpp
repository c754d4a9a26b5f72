#include "Tervalin/Taskbar/Views/TaskbarScreenSpace.h"

#include "VantrelCore/Geometry/DisplayCoordinateConverter.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace tervalin::app {

namespace {

vantrel::core::DisplayCoordinateConverter converter()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect frame = primary != nullptr ? primary->geometry() : QRect();
    return {static_cast<double>(frame.y() + frame.height())};
}

} // namespace

vantrel::core::Rect fromToolkit(const QRect& rect)
{
    return converter().cocoaFrame({static_cast<double>(rect.x()), static_cast<double>(rect.y()),
                                   static_cast<double>(rect.width()), static_cast<double>(rect.height())});
}

QRect toToolkit(const vantrel::core::Rect& rect)
{
    const vantrel::core::Rect flipped = converter().axFrame(rect);
    return QRect(static_cast<int>(std::lround(flipped.minX())), static_cast<int>(std::lround(flipped.minY())),
                 static_cast<int>(std::lround(flipped.width())), static_cast<int>(std::lround(flipped.height())));
}

} // namespace tervalin::app
