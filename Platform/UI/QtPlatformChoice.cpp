// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/QtPlatformChoice.h"

#include "Platform/X11/X11Connect.h"

#include <QByteArray>
#include <QtGlobal>

#include <xcb/xcb.h>

namespace platform {

namespace {

// Asked on a connection of its own, which is closed at once, so Qt never
// meets a display it cannot open (and never says so on stderr).
bool displayAnswers()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    xcb_connection_t* connection = x11Connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

} // namespace

void useOffscreenPlatformWithoutDisplay()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    if (!displayAnswers())
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
}

} // namespace platform
