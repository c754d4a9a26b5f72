// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorGeometry.h"

namespace tervalin::app {

// The band at the top of an editor window with its own buttons and the tools.
inline constexpr double editorTopBarHeight = 48;
inline constexpr Size editorMinimumSize{560, 340};

// The window's content size for an image of `imageSize` points: the image at
// most 1100 wide and 760 high below the top bar, and at least 880 × 360 (a
// tall image: its width for 760 high, at least 880, by 808).
Size editorContentSize(Size imageSize);

} // namespace tervalin::app
