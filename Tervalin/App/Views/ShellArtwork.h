// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>

#include <string>

namespace tervalin::app {

// The pictures the application draws itself.

// The application's icon: the compiled-in com.caldremon.tervalin.svg when it
// loads, else the icon theme's "com.caldremon.tervalin", the application's
// window icon, the theme's generic application icon, or an empty image.
QImage applicationIcon();

// The icon every window of the application carries for the window manager:
// `icon` at the few small sizes task lists and switchers show. The toolkit
// copies each size into every window it makes; the icon whole (256 pixels
// square, 512 when scaled twice) made each window cost the main thread
// several times what the rest of its making did.
QIcon windowIcon(const QImage& icon);

// The icon drawn into a square of `pixels` for the tray, keeping its
// colours; PNG bytes.
std::string trayIconPng(const QImage& icon, int pixels);

// The divider's mark: a thin upright bar on an 8 by 16 grid in the tray's
// text colour; PNG bytes at `scale` pixels per point.
std::string dividerMarkPng(int scale, const QColor& color);

// The task manager's icon, 64 by 64 points: a dark rounded square with four
// coloured bars above a baseline.
QImage taskManagerIconImage(qreal devicePixelRatio = 1.0);

} // namespace tervalin::app
