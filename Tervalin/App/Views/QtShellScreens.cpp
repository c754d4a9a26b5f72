// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Views/QtShellScreens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace tervalin::app {

namespace {

// Answers the shell's questions about screens and the pointer from Qt's current state, storing
// nothing between calls. Both screen queries go through one conversion, which turns a missing
// QScreen into an empty result, so callers must expect none.
platform::ScreenRect rectOf(const QRect& rect)
{
    return {static_cast<double>(rect.x()), static_cast<double>(rect.y()), static_cast<double>(rect.width()),
            static_cast<double>(rect.height())};
}

std::optional<ScreenFrames> framesOf(const QScreen* screen)
{
    if (screen == nullptr)
        return std::nullopt;
    return ScreenFrames{rectOf(screen->geometry()), rectOf(screen->availableGeometry())};
}

} // namespace

std::optional<ScreenFrames> QtShellScreens::mainScreen() const { return framesOf(QGuiApplication::primaryScreen()); }

std::optional<ScreenFrames> QtShellScreens::screenContaining(const platform::ScreenRect& area) const
{
    // The centre alone decides: an area at x 100 and 50 wide is looked up at x 125. An area across
    // two screens gets the one under its centre, and none if the centre lies off them all.
    const QPoint centre(static_cast<int>(area.x + area.width / 2), static_cast<int>(area.y + area.height / 2));
    return framesOf(QGuiApplication::screenAt(centre));
}

ScreenPoint QtShellScreens::pointerLocation() const
{
    const QPoint at = QCursor::pos();
    return {static_cast<double>(at.x()), static_cast<double>(at.y())};
}

} // namespace tervalin::app
