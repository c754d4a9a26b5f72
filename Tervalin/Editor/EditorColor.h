// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/RGBAColor.h"

#include <array>

namespace tervalin::app {

// A colour of the editor's drawing: sRGB components and opacity, each 0 to
// 1, as the configuration keeps colours.
using EditorColor = vantrel::core::RGBAColor;

// The colour with another opacity.
constexpr EditorColor withOpacity(const EditorColor& color, double opacity)
{
    return {color.red, color.green, color.blue, opacity};
}

namespace editorColors {
inline constexpr EditorColor red{1.0, 0.231, 0.188, 1.0};
inline constexpr EditorColor orange{1.0, 0.584, 0.0, 1.0};
inline constexpr EditorColor yellow{1.0, 0.8, 0.0, 1.0};
inline constexpr EditorColor green{0.204, 0.78, 0.349, 1.0};
inline constexpr EditorColor blue{0.0, 0.478, 1.0, 1.0};
inline constexpr EditorColor white{1.0, 1.0, 1.0, 1.0};
inline constexpr EditorColor black{0.0, 0.0, 0.0, 1.0};
} // namespace editorColors

// The colours offered as swatches, in order.
inline constexpr std::array editorSwatches{editorColors::red,   editorColors::orange, editorColors::yellow,
                                           editorColors::green, editorColors::blue,   editorColors::white,
                                           editorColors::black};

// Whether text on this colour should be dark: its luma (0.299 R + 0.587 G +
// 0.114 B) is above 0.6.
bool isLight(const EditorColor& color);

} // namespace tervalin::app
