// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/EditorWindowMetrics.h"

#include <algorithm>

namespace tervalin::app {

namespace {

constexpr double widestImage = 1100;
constexpr double tallestImage = 760;
constexpr double narrowestContent = 880;
constexpr double lowestContent = 360;

} // namespace

Size editorContentSize(Size image)
{
    const double aspect = image.width / std::max(image.height, 1.0);
    const double width = std::min(image.width, widestImage);
    const double height = width / aspect;
    // Not a number for an image without width: that takes the tall form.
    if (height <= tallestImage)
        return {std::max(width, narrowestContent), std::max(height + editorTopBarHeight, lowestContent)};
    return {std::max(aspect * tallestImage, narrowestContent), tallestImage + editorTopBarHeight};
}

} // namespace tervalin::app
