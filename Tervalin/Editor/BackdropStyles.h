// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/BackdropStyle.h"
#include "Tervalin/Editor/EditorColor.h"
#include "Tervalin/Editor/EditorGeometry.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace tervalin::app {

class EditorDocument;

enum class BackdropPattern { northernLights, mesh, dots, grid };
enum class BackdropFill { none, linearGradient, radialGradient, pattern };

// Every style in order, `none` first.
inline constexpr std::array allBackdropStyles{
    BackdropStyle::none,   BackdropStyle::ocean,    BackdropStyle::sunset, BackdropStyle::graphite,
    BackdropStyle::paper,  BackdropStyle::forest,   BackdropStyle::candy,  BackdropStyle::midnight,
    BackdropStyle::coral,  BackdropStyle::aurora,   BackdropStyle::bloom,  BackdropStyle::dusk,
    BackdropStyle::northernLights, BackdropStyle::mesh, BackdropStyle::dots, BackdropStyle::grid,
};

std::string_view displayName(BackdropStyle style);
BackdropFill fillOf(BackdropStyle style);
// The gradient's colours, first to last; none for `none` and the patterns.
std::vector<EditorColor> backdropColors(BackdropStyle style);
std::optional<BackdropPattern> patternOf(BackdropStyle style);

// The backdrop's settings, none of them an undo step.
// On: the remembered style (Ocean when there is none), panel expanded. Off:
// the style is remembered.
void toggleBackdrop(EditorDocument& document);
void chooseBackdrop(EditorDocument& document, BackdropStyle style);
void removeBackdrop(EditorDocument& document);
void setBackdropPanelCollapsed(EditorDocument& document, bool collapsed);
void setBackdropPadding(EditorDocument& document, double padding);
void setBackdropCorner(EditorDocument& document, double corner);
void setBackdropShadow(EditorDocument& document, bool shadow);
inline constexpr double maxBackdropPadding = 0.35;
inline constexpr double maxBackdropCorner = 0.09;

// The patterns' shapes for a canvas of W × H, y downward.
// One soft glow of a ribbon of the northern lights.
struct BackdropGlow {
    Point centre;
    double radius = 0;
    EditorColor color;
    // Opacity at the centre; half of it half-way out, none at the edge.
    double opacity = 0;
};
std::vector<BackdropGlow> northernLightsGlows(double width, double height);
// The mesh's four glows (opacity 0.85 at the centre, none at the edge).
std::vector<BackdropGlow> meshGlows(double width, double height);
inline constexpr EditorColor meshBase{0.10, 0.11, 0.20, 1};
// The dots' centres, rows top to bottom, and their radius.
struct BackdropDots {
    std::vector<Point> centres;
    double radius = 0;
};
BackdropDots backdropDots(double width, double height);
// The grid's vertical and horizontal line positions and line width.
struct BackdropGrid {
    std::vector<double> xs;
    std::vector<double> ys;
    double lineWidth = 0;
};
BackdropGrid backdropGrid(double width, double height);
// The pattern's base gradient, top-left (or top) to bottom-right (or
// bottom); none for the mesh, which paints its own base.
struct BackdropBase {
    EditorColor from;
    EditorColor to;
    // Top to bottom rather than corner to corner.
    bool vertical = false;
};
std::optional<BackdropBase> patternBase(BackdropPattern pattern);

} // namespace tervalin::app
