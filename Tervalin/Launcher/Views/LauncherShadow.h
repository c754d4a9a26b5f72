// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QRectF>

class QPainter;

namespace tervalin::app {

// A soft shadow of what `shape` covers: its opacity blurred over `radius`
// pixels and tinted `colour` (whose own opacity scales it). The result is
// `radius` pixels larger than `shape` on every side and keeps its device
// pixel ratio.
QImage softShadow(const QImage& shape, int radius, const QColor& colour);

// An icon of the launcher's tiles and rows, filling `box`, over its shadow:
// black at 16 %, softened over 2 points, one point down. The shadow of each
// icon is made once per size.
void paintLauncherIcon(QPainter& painter, const QIcon& icon, const QRectF& box);

} // namespace tervalin::app
