// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tervalin::app {

class ScreenshotEditor;

// The keys the editor answers while it has the keyboard focus.
enum class EditorKey {
    deleteKey,   // Delete
    backspace,   // BackSpace
    v,
    z,
    escape,
    other,
};

struct EditorKeyModifiers {
    bool control = false;
    bool shift = false;
};

// Runs the editor's command for a key press (or its repeat): Delete and
// BackSpace delete the selection, Control-V pastes a picture, Control-Z
// undoes, Control-Shift-Z redoes, Escape steps back out of what is going
// on. True when the key was used; false lets it go on to other handlers.
bool handleEditorKey(ScreenshotEditor& editor, EditorKey key, EditorKeyModifiers modifiers);

} // namespace tervalin::app
