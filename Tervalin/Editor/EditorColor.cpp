// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/EditorColor.h"

namespace tervalin::app {

// Judges a colour by luma alone, ignoring opacity: pure green, 0.587, is not light.
bool isLight(const EditorColor& color)
{
    return 0.299 * color.red + 0.587 * color.green + 0.114 * color.blue > 0.6;
}

} // namespace tervalin::app
