// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorImage.h"

#include <optional>
#include <string>

namespace tervalin::app {

// The emoji as a picture to place on the image: the text in the system font
// at `fontSize` (the colour emoji font supplies the glyph), with a margin of
// 0.14 × the font size on every side. None when it measures 1 unit or less
// either way.
std::optional<EditorImage> emojiImage(const std::string& emoji, double fontSize);

} // namespace tervalin::app
