// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

namespace tervalin::app {

// What a press on the canvas does, and the kind of an annotation. The order
// is the order in which the tools are listed; new cases go at the end.
enum class EditorTool {
    select,     // selects, moves and resizes annotations
    arrow,      // arrow from start to end
    line,       // straight line from start to end
    rectangle,  // rectangle spanned by start and end
    oval,       // ellipse spanned by start and end
    highlight,  // highlighter mark
    text,       // text box
    callout,    // speech bubble with a tail
    step,       // numbered step marker
    pencil,     // freehand stroke
    eyedropper, // colour picker
    blur,       // pixellated region
    crop,       // crop rectangle
    image,      // placed picture
    ruler,      // measuring line with an editable label
};

inline constexpr std::array allEditorTools{
    EditorTool::select,     EditorTool::arrow, EditorTool::line,  EditorTool::rectangle, EditorTool::oval,
    EditorTool::highlight,  EditorTool::text,  EditorTool::callout, EditorTool::step,    EditorTool::pencil,
    EditorTool::eyedropper, EditorTool::blur,  EditorTool::crop,  EditorTool::image,     EditorTool::ruler,
};

// Kinds drawn from `start` to `end` as a segment, grabbed by their ends.
constexpr bool isLineKind(EditorTool tool)
{
    return tool == EditorTool::arrow || tool == EditorTool::line || tool == EditorTool::ruler;
}

// Kinds that are a box spanned by `start` and `end`, resized by its corners.
constexpr bool isBoxKind(EditorTool tool)
{
    switch (tool) {
    case EditorTool::rectangle:
    case EditorTool::oval:
    case EditorTool::highlight:
    case EditorTool::text:
    case EditorTool::blur:
    case EditorTool::image:
        return true;
    default:
        return false;
    }
}

} // namespace tervalin::app
