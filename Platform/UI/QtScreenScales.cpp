// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtScreenScales.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

// Keeps a table of screen scales, filled at construction and rebuilt whenever a screen is added,
// removed or changed. The table and its mutex sit in a shared block, through which readers on
// other threads see each update.
QtScreenScales::QtScreenScales()
{
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        refresh();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this](QScreen*) { refresh(); });
    refresh();
}

QtScreenScales::~QtScreenScales() = default;

void QtScreenScales::watch(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, [this](const QRect&) { refresh(); });
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this](qreal) { refresh(); });
}

void QtScreenScales::refresh()
{
    // Built before the lock is taken, so readers wait only for the move. Rebuilding the whole map
    // also drops screens that are gone.
    std::map<std::string, double> byName;
    for (const QScreen* screen : QGuiApplication::screens())
        byName[screen->name().toStdString()] = screen->devicePixelRatio();
    std::lock_guard lock(scales_->mutex);
    scales_->byName = std::move(byName);
}

QtScreenScales::Reader QtScreenScales::reader() const
{
    // Captures the shared block and not `this`, which lets the reader outlive the object.
    return [scales = scales_](const std::string& name) {
        std::lock_guard lock(scales->mutex);
        const auto found = scales->byName.find(name);
        return found != scales->byName.end() ? found->second : 1.0;
    };
}

} // namespace platform
