// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/EditorToolbar.h"

#include "Tervalin/Editor/EditorDocument.h"

namespace tervalin::app {

// Works out each button's flags afresh from the editor state and stores nothing; a tool button is
// never disabled, and a command without a case of its own gets both flags false.
ToolbarItemState toolButtonState(const EditorState& state, EditorTool tool) { return {state.tool == tool, false}; }

ToolbarItemState commandButtonState(const EditorState& state, ToolbarCommand command)
{
    switch (command) {
    case ToolbarCommand::backdrop:
        return {state.backdrop != BackdropStyle::none, false};
    case ToolbarCommand::deleteSelected:
        // Either a selected annotation or one being edited is enough to enable the button.
        return {false, !state.selectedID && !state.editingID};
    case ToolbarCommand::undo:
        return {false, state.undoStack.empty()};
    case ToolbarCommand::redo:
        return {false, state.redoStack.empty()};
    default:
        return {};
    }
}

} // namespace tervalin::app
