// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorColor.h"
#include "Tervalin/Editor/EditorTool.h"

#include <array>
#include <optional>

namespace tervalin::app {

class EditorDocument;
struct EditorState;

// The style of new annotations and of the annotation being edited (else the
// selected one), as the "More tools" menu and the properties bar change it.
// None of these is an undo step: a restyle is undone together with the last
// undoable change before it.

// The colour of new annotations and of the edited, else selected, one.
void setColor(EditorDocument& document, const EditorColor& color);
// Fills new shapes or not, and the selected annotation with them.
void toggleFill(EditorDocument& document);
// Borders the edited (else selected) text box, or, without one, new text
// boxes.
void toggleTextBorder(EditorDocument& document);
// Steps the text size of new texts, kept within 0.02 to 0.25, and of the
// edited (else selected) text box or callout.
void stepFontHeight(EditorDocument& document, double step);
// One pixel-block size for every blur region, new and existing.
void setBlurStrength(EditorDocument& document, double strength);

inline constexpr double smallestFontHeight = 0.02;
inline constexpr double largestFontHeight = 0.25;
inline constexpr double fontHeightStep = 0.008;

// Whether the Outline control shows as on: the edited (else selected) text
// box's border, else the setting for new text boxes.
bool outlineState(const EditorState& state);

struct StylePreset {
    const char* title;
    double value;
};
// The thickness items, stroke multipliers for applyStrokeScale.
inline constexpr std::array<StylePreset, 4> thicknessPresets{
    {{"Thin", 0.6}, {"Medium", 1.0}, {"Thick", 1.8}, {"Extra thick", 2.8}}};
// The blur intensity items, for setBlurStrength.
inline constexpr std::array<StylePreset, 3> blurPresets{{{"Light", 0.006}, {"Medium", 0.012}, {"Heavy", 0.022}}};

// The control groups the properties bar holds, in display order.
struct PropertiesBarSections {
    bool color = false;
    bool thickness = false;
    bool fill = false;
    bool outline = false;
    bool textSize = false;
    bool blur = false;

    bool operator==(const PropertiesBarSections&) const = default;
};
// The groups for a tool; none for tools without settings.
std::optional<PropertiesBarSections> propertiesBarSections(EditorTool tool);

} // namespace tervalin::app
