// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

namespace tervalin::app {

// The icon of the taskbar's cell for the open screenshot editor windows: a
// dark rounded square with four blue corner brackets around a blue ring
// and dot, like a viewfinder. Drawn once per size (points, at the screen's
// scale 1) and shared for the life of the process; callers must not draw
// into it. Main thread only.
const QImage& screenshotEditorIcon(double size);

} // namespace tervalin::app
