#pragma once

#include <array>

namespace tervalin::app {

// A colour of the editor's drawing: sRGB components and opacity, each 0 to
// 1 (a grey g is red = green = blue = g).
struct EditorColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static constexpr EditorColor grey(double white, double alpha = 1) { return {white, white, white, alpha}; }
    constexpr EditorColor withAlpha(double newAlpha) const { return {red, green, blue, newAlpha}; }

    bool operator==(const EditorColor&) const = default;
};

namespace editorColors {
inline constexpr EditorColor red{1.0, 0.231, 0.188};
inline constexpr EditorColor orange{1.0, 0.584, 0.0};
inline constexpr EditorColor yellow{1.0, 0.8, 0.0};
inline constexpr EditorColor green{0.204, 0.78, 0.349};
inline constexpr EditorColor blue{0.0, 0.478, 1.0};
inline constexpr EditorColor white{1, 1, 1};
inline constexpr EditorColor black{0, 0, 0};
} // namespace editorColors

// The colours offered as swatches, in order.
inline constexpr std::array editorSwatches{editorColors::red,   editorColors::orange, editorColors::yellow,
                                           editorColors::green, editorColors::blue,   editorColors::white,
                                           editorColors::black};

// Whether text on this colour should be dark: its luma (0.299 R + 0.587 G +
// 0.114 B) is above 0.6.
bool isLight(const EditorColor& color);

} // namespace tervalin::app
