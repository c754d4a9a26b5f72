// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/EditorKeyCommands.h"

#include "Tervalin/Editor/EditorImageInsertion.h"
#include "Tervalin/Editor/ScreenshotEditor.h"

namespace tervalin::app {

namespace {

// Escape ends a text edit, then drops a crop rectangle, then an annotation
// being drawn, then goes back to the select tool.
bool escape(EditorDocument& document)
{
    // Each branch returns at once, so one press undoes one step and the next press finds the
    // following one.
    const EditorState& state = document.state();
    if (state.editingID) {
        // The edit is finished and the tool switched inside one update.
        document.update([&document](EditorState& changed) {
            document.finishTextEditing();
            changed.tool = EditorTool::select;
        });
        return true;
    }
    if (state.cropRect) {
        document.update([](EditorState& changed) {
            changed.cropRect.reset();
            changed.tool = EditorTool::select;
        });
        return true;
    }
    if (state.current) {
        document.update([](EditorState& changed) { changed.current.reset(); });
        return true;
    }
    if (state.tool != EditorTool::select) {
        document.selectTool(EditorTool::select);
        return true;
    }
    // Nothing was left to step out of, so the key goes on to other handlers.
    return false;
}

} // namespace

// While a text is being edited, every command here except Escape is refused, so deleting, pasting
// and undoing are left to whatever handles the key next.
bool handleEditorKey(ScreenshotEditor& editor, EditorKey key, EditorKeyModifiers modifiers)
{
    EditorDocument& document = editor.document();
    const EditorState& state = document.state();
    switch (key) {
    case EditorKey::deleteKey:
    case EditorKey::backspace:
        if (state.editingID || !state.selectedID)
            return false;
        deleteSelected(document);
        return true;
    case EditorKey::v: {
        if (state.editingID || !modifiers.control)
            return false;
        // The clipboard is read only once the key is known to be a paste. Without a picture the
        // user gets a message, yet the key still counts as unused.
        std::optional<EditorImage> picture = clipboardImage(editor);
        if (!picture) {
            showMessage(editor, "No image on the clipboard");
            return false;
        }
        insertImage(editor, *picture, insertedPictureSize);
        return true;
    }
    case EditorKey::z:
        if (state.editingID || !modifiers.control)
            return false;
        if (modifiers.shift) {
            // An empty stack is checked first, here and for undo, so that a key with nothing to do
            // is passed on rather than swallowed.
            if (state.redoStack.empty())
                return false;
            document.redo();
            return true;
        }
        if (state.undoStack.empty())
            return false;
        document.undo();
        return true;
    case EditorKey::escape:
        return escape(document);
    case EditorKey::other:
        return false;
    }
    return false;
}

} // namespace tervalin::app
