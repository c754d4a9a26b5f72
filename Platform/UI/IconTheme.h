// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Makes the installed freedesktop icon themes reachable through
// QIcon::fromTheme also where Qt knows no desktop (the offscreen platform, a
// bare window manager): adds the XDG icon directories to the search path
// and, when no theme is chosen, takes the first installed of `preferred`.
// A theme the desktop already chose stays; the preferred theme becomes its
// fallback for names it lacks. Call once, after the QGuiApplication exists.
// Returns the theme in use, empty when none is installed.
QString useDesktopIconTheme(const QStringList& preferred = {QStringLiteral("Adwaita"), QStringLiteral("breeze")});

} // namespace platform
