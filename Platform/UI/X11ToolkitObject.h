// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGuiApplication>
#include <QLatin1String>
#include <QObject>

#include <xcb/xcb.h>

namespace platform {

// The process's one `T`, made the first time with the toolkit's X
// connection: a child of the application object, so that it goes with the
// connection it works on. None off X11 or before the application is made.
// Main thread only.
template <class T>
T* x11ToolkitObject()
{
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return nullptr;
    for (QObject* child : qGuiApp->children()) {
        if (auto* made = dynamic_cast<T*>(child))
            return made;
    }
    return new T(x11->connection());
}

} // namespace platform
