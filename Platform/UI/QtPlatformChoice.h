// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// Picks Qt's offscreen platform for a program whose panels have no display
// to go to: when the caller named no platform (QT_QPA_PLATFORM) and no X
// display answers. A program on a desktop keeps Qt's own choice. Called
// before the QApplication exists; the environment carries the choice to it.
void useOffscreenPlatformWithoutDisplay();

} // namespace platform
