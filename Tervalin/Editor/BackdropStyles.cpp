// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/BackdropStyles.h"

#include "Tervalin/Editor/EditorDocument.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tervalin::app {

namespace {

// Maps backdrop styles to names, fills and colours, changes a document's backdrop settings, and
// computes the glows, dots and lines of the patterned styles for a canvas size. patternOf divides
// the styles: the gradients take their stops from backdropColors, while the patterns take a base
// from patternBase and shapes from the function for that pattern. The setters change the state
// inside EditorDocument::update and push no undo entry here. The shape functions keep no state and
// scale with the canvas.
constexpr EditorColor rgb(double r, double g, double b) { return {r, g, b, 1}; }
constexpr EditorColor grey(double g) { return {g, g, g, 1}; }

} // namespace

std::string_view displayName(BackdropStyle style)
{
    switch (style) {
    case BackdropStyle::none: return "None";
    case BackdropStyle::ocean: return "Ocean";
    case BackdropStyle::sunset: return "Sunset";
    case BackdropStyle::graphite: return "Graphite";
    case BackdropStyle::paper: return "Paper";
    case BackdropStyle::forest: return "Forest";
    case BackdropStyle::candy: return "Candy";
    case BackdropStyle::midnight: return "Midnight";
    case BackdropStyle::coral: return "Coral";
    case BackdropStyle::aurora: return "Aurora";
    case BackdropStyle::bloom: return "Bloom";
    case BackdropStyle::dusk: return "Dusk";
    case BackdropStyle::northernLights: return "Northern Lights";
    case BackdropStyle::mesh: return "Mesh";
    case BackdropStyle::dots: return "Dots";
    case BackdropStyle::grid: return "Grid";
    }
    // Reached just for a value outside the enum, which gets an empty name.
    return {};
}

// Tests run from special to general, and what is left is a linear gradient. A new style without a
// case here is therefore taken as linear and needs its stops in backdropColors.
BackdropFill fillOf(BackdropStyle style)
{
    if (style == BackdropStyle::none)
        return BackdropFill::none;
    if (patternOf(style))
        return BackdropFill::pattern;
    // These are the styles with three stops in backdropColors; the linear ones have two.
    if (style == BackdropStyle::aurora || style == BackdropStyle::bloom || style == BackdropStyle::dusk)
        return BackdropFill::radialGradient;
    return BackdropFill::linearGradient;
}

std::vector<EditorColor> backdropColors(BackdropStyle style)
{
    switch (style) {
    case BackdropStyle::ocean: return {rgb(0.30, 0.55, 0.98), rgb(0.45, 0.30, 0.92)};
    case BackdropStyle::sunset: return {rgb(0.99, 0.55, 0.35), rgb(0.93, 0.28, 0.50)};
    case BackdropStyle::graphite: return {grey(0.26), grey(0.12)};
    case BackdropStyle::paper: return {grey(0.96), grey(0.88)};
    case BackdropStyle::forest: return {rgb(0.20, 0.58, 0.45), rgb(0.08, 0.29, 0.27)};
    case BackdropStyle::candy: return {rgb(0.98, 0.58, 0.84), rgb(0.54, 0.44, 0.96)};
    case BackdropStyle::midnight: return {rgb(0.17, 0.21, 0.42), rgb(0.04, 0.05, 0.14)};
    case BackdropStyle::coral: return {rgb(0.99, 0.46, 0.42), rgb(0.98, 0.73, 0.42)};
    case BackdropStyle::aurora: return {rgb(0.42, 0.93, 0.78), rgb(0.36, 0.44, 0.92), rgb(0.17, 0.14, 0.40)};
    case BackdropStyle::bloom: return {rgb(0.99, 0.80, 0.54), rgb(0.96, 0.42, 0.56), rgb(0.42, 0.18, 0.52)};
    case BackdropStyle::dusk: return {rgb(0.55, 0.64, 0.97), rgb(0.30, 0.28, 0.62), rgb(0.09, 0.09, 0.22)};
    default: return {};
    }
}

std::optional<BackdropPattern> patternOf(BackdropStyle style)
{
    switch (style) {
    case BackdropStyle::northernLights: return BackdropPattern::northernLights;
    case BackdropStyle::mesh: return BackdropPattern::mesh;
    case BackdropStyle::dots: return BackdropPattern::dots;
    case BackdropStyle::grid: return BackdropPattern::grid;
    default: return std::nullopt;
    }
}

void toggleBackdrop(EditorDocument& document)
{
    document.update([](EditorState& state) {
        if (state.backdrop != BackdropStyle::none) {
            // Saved before the next line overwrites it, so that the next toggle can bring this
            // style back.
            state.lastBackdrop = state.backdrop;
            state.backdrop = BackdropStyle::none;
            return;
        }
        // Turning on has to end with a visible style, hence the fallback when nothing is
        // remembered.
        state.backdrop = state.lastBackdrop != BackdropStyle::none ? state.lastBackdrop : BackdropStyle::ocean;
        state.backdropPanelCollapsed = false;
    });
}

// Writes the remembered style as well. Choosing `none` thus clears it, and the next toggle starts
// with Ocean.
void chooseBackdrop(EditorDocument& document, BackdropStyle style)
{
    document.update([style](EditorState& state) {
        state.backdrop = style;
        state.lastBackdrop = style;
    });
}

void removeBackdrop(EditorDocument& document)
{
    document.update([](EditorState& state) {
        state.lastBackdrop = state.backdrop;
        state.backdrop = BackdropStyle::none;
    });
}

void setBackdropPanelCollapsed(EditorDocument& document, bool collapsed)
{
    document.update([collapsed](EditorState& state) { state.backdropPanelCollapsed = collapsed; });
}

void setBackdropPadding(EditorDocument& document, double padding)
{
    // Out-of-range input is pulled to the nearest limit rather than refused: 0.5 becomes 0.35 and
    // a negative value 0.
    document.update([padding](EditorState& state) { state.backdropPadding = std::clamp(padding, 0.0, maxBackdropPadding); });
}

void setBackdropCorner(EditorDocument& document, double corner)
{
    document.update([corner](EditorState& state) { state.backdropCorner = std::clamp(corner, 0.0, maxBackdropCorner); });
}

void setBackdropShadow(EditorDocument& document, bool shadow)
{
    document.update([shadow](EditorState& state) { state.backdropShadow = shadow; });
}

// Builds each ribbon as a column of overlapping glows from top to bottom, whose centres swing
// sideways along one full sine wave and whose opacity fades towards both ends. Glows come out
// ribbon by ribbon.
std::vector<BackdropGlow> northernLightsGlows(double width, double height)
{
    // `fx` is the ribbon's middle line and `fr` its glow radius, both as fractions of the width;
    // `phase` shifts the sine in radians so the ribbons don't swing together.
    struct Ribbon {
        double fx;
        double fr;
        EditorColor color;
        double phase;
    };
    constexpr std::array ribbons{Ribbon{0.30, 0.20, rgb(0.22, 0.95, 0.55), 0.0},
                                 Ribbon{0.50, 0.24, rgb(0.20, 0.78, 0.96), 1.3},
                                 Ribbon{0.70, 0.20, rgb(0.64, 0.42, 0.97), 2.5},
                                 Ribbon{0.42, 0.16, rgb(0.46, 0.97, 0.74), 3.6}};
    constexpr int steps = 22;
    std::vector<BackdropGlow> glows;
    for (const Ribbon& ribbon : ribbons) {
        const double amplitude = width * 0.06;
        for (int j = 0; j <= steps; ++j) {
            const double t = static_cast<double>(j) / steps;
            // Zero at the top and bottom edge and 0.13 half-way down. On a 1000 × 500 canvas the
            // first ribbon's glow at j = 11 sits at (300, 250) with radius 200.
            const double a = std::sin(std::numbers::pi * t) * 0.13;
            // Drops the invisible first and last step, which leaves 21 glows per ribbon.
            if (a <= 0.001)
                continue;
            const Point centre{width * ribbon.fx + amplitude * std::sin(2 * std::numbers::pi * t + ribbon.phase),
                               height * t};
            glows.push_back({centre, width * ribbon.fr, ribbon.color, a});
        }
    }
    return glows;
}

std::vector<BackdropGlow> meshGlows(double width, double height)
{
    // Radii follow the longer side, so the four glows still overlap on a very wide or tall canvas.
    const double m = std::max(width, height);
    return {{{width * 0.18, height * 0.22}, m * 0.75, rgb(0.96, 0.42, 0.70), 0.85},
            {{width * 0.82, height * 0.18}, m * 0.70, rgb(0.36, 0.50, 0.98), 0.85},
            {{width * 0.74, height * 0.82}, m * 0.80, rgb(0.30, 0.86, 0.84), 0.85},
            {{width * 0.22, height * 0.84}, m * 0.70, rgb(0.98, 0.76, 0.42), 0.85}};
}

BackdropDots backdropDots(double width, double height)
{
    BackdropDots dots;
    // The longer side holds 24 cells and the shorter one as many as fit: 2400 × 1200 has cells of
    // 100, so 24 × 12 dots of radius 17.
    const double s = std::max(width, height) / 24;
    // Written as a negation so that NaN is turned away too; an empty canvas gets no dots and
    // radius 0.
    if (!(s > 0))
        return dots;
    dots.radius = s * 0.17;
    // Starting half a cell in puts each dot in the middle of its cell.
    for (double y = s / 2; y < height; y += s) {
        for (double x = s / 2; x < width; x += s)
            dots.centres.push_back({x, y});
    }
    return dots;
}

BackdropGrid backdropGrid(double width, double height)
{
    BackdropGrid grid;
    const double g = std::max(width, height) / 20;
    grid.lineWidth = std::max(width / 1200, 0.5);
    // Needed for the loops below: on a 0 × 0 canvas the step would be 0, and `x <= width` would
    // hold for ever. The line width is already set by then.
    if (!(g > 0))
        return grid;
    // The far edge is included when the step lands on it: 2000 × 1000 has a step of 100, so 21
    // vertical and 11 horizontal lines.
    for (double x = 0; x <= width; x += g)
        grid.xs.push_back(x);
    for (double y = 0; y <= height; y += g)
        grid.ys.push_back(y);
    return grid;
}

// The northern lights alone run top to bottom; dots and grid run corner to corner.
std::optional<BackdropBase> patternBase(BackdropPattern pattern)
{
    switch (pattern) {
    case BackdropPattern::northernLights: return BackdropBase{rgb(0.02, 0.04, 0.12), rgb(0.05, 0.10, 0.22), true};
    case BackdropPattern::mesh: return std::nullopt;
    case BackdropPattern::dots: return BackdropBase{rgb(0.36, 0.40, 0.96), rgb(0.60, 0.34, 0.90), false};
    case BackdropPattern::grid: return BackdropBase{rgb(0.10, 0.52, 0.52), rgb(0.05, 0.20, 0.32), false};
    }
    return std::nullopt;
}

} // namespace tervalin::app
