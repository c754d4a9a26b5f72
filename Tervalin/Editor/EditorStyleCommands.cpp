// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/EditorStyleCommands.h"

#include "Tervalin/Editor/EditorDocument.h"

#include <algorithm>

namespace tervalin::app {

// Applies style changes from the editor's controls to the settings for new annotations and, where
// one fits, to an existing annotation. Each change runs inside a single document update, so
// setting and annotation change together. The two queries at the end only read, telling the
// controls what to show.
void setColor(EditorDocument& document, const EditorColor& color)
{
    document.update([&](EditorState& state) {
        state.color = color;
        if (ScreenshotAnnotation* target = state.find(state.focusedID()))
            target->color = color;
    });
}

// The selected annotation takes the new setting rather than flipping its own: if the setting was
// off and the shape already filled, the shape stays filled.
void toggleFill(EditorDocument& document)
{
    document.update([](EditorState& state) {
        state.fillShapes = !state.fillShapes;
        if (!state.selectedID)
            return;
        if (ScreenshotAnnotation* selected = state.find(*state.selectedID))
            selected->filled = state.fillShapes;
    });
}

// Here the text box leads and the setting follows. With the setting off and a bordered box in
// focus, the box loses its border and the setting stays off.
void toggleTextBorder(EditorDocument& document)
{
    document.update([](EditorState& state) {
        ScreenshotAnnotation* target = state.find(state.focusedID());
        if (target && target->tool == EditorTool::text) {
            target->hasBorder = !target->hasBorder;
            state.textBorder = target->hasBorder;
        } else {
            state.textBorder = !state.textBorder;
        }
    });
}

// The annotation takes the stepped setting, not its own size plus the step: at a setting of 0.05,
// a step of 0.008 brings a text of 0.1 down to 0.058.
void stepFontHeight(EditorDocument& document, double step)
{
    document.update([step](EditorState& state) {
        state.fontHeight = std::clamp(state.fontHeight + step, smallestFontHeight, largestFontHeight);
        ScreenshotAnnotation* target = state.find(state.focusedID());
        if (target && (target->tool == EditorTool::text || target->tool == EditorTool::callout))
            target->fontHeight = state.fontHeight;
    });
}

void setBlurStrength(EditorDocument& document, double strength)
{
    document.update([&](EditorState& state) {
        // Stored before the rebuild is requested, so the state already holds the new strength by
        // then.
        state.blurStrength = strength;
        document.rebuildPixelatedImage();
    });
}

bool outlineState(const EditorState& state)
{
    const ScreenshotAnnotation* target = state.find(state.focusedID());
    // Has to choose its source by the same test as toggleTextBorder, or the control would show one
    // border and switch another.
    return target && target->tool == EditorTool::text ? target->hasBorder : state.textBorder;
}

std::optional<PropertiesBarSections> propertiesBarSections(EditorTool tool)
{
    switch (tool) {
    case EditorTool::arrow:
    case EditorTool::line:
    case EditorTool::pencil:
    case EditorTool::ruler:
        return PropertiesBarSections{.color = true, .thickness = true};
    case EditorTool::rectangle:
    case EditorTool::oval:
        return PropertiesBarSections{.color = true, .thickness = true, .fill = true};
    case EditorTool::highlight:
    case EditorTool::step:
        return PropertiesBarSections{.color = true};
    case EditorTool::text:
        return PropertiesBarSections{.color = true, .outline = true, .textSize = true};
    case EditorTool::callout:
        return PropertiesBarSections{.color = true, .thickness = true, .fill = true, .textSize = true};
    case EditorTool::blur:
        return PropertiesBarSections{.blur = true};
    // These tools return no value at all, which is distinct from a set of groups that are all off.
    case EditorTool::select:
    case EditorTool::eyedropper:
    case EditorTool::crop:
    case EditorTool::image:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace tervalin::app
