// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/ScreenshotEditor.h"

#include "Tervalin/Editor/EditorPixellator.h"

namespace tervalin::app {

// Ties one-time work to an editor's first showing and to its closing: showing starts the
// pixellated copy and takes the focus, while closing renders the document for onEdited, and only
// when it was edited.
ScreenshotEditor::ScreenshotEditor(EditorViewActions actions, EditorImage image,
                                   std::shared_ptr<EditorPixellator> pixellator, EditorServices services)
    : actions_(std::move(actions)), document_(std::move(image), std::move(pixellator)), services_(std::move(services))
{
}

void ScreenshotEditor::appear()
{
    // The flag is set before the work starts, so a nested call returns at once.
    if (std::exchange(appeared_, true))
        return;
    document_.rebuildPixelatedImage();
    document_.update([](EditorState& state) { state.editorFocused = true; });
}

void ScreenshotEditor::disappear(const Render& render)
{
    if (std::exchange(disappeared_, true))
        return;
    if (!actions_.onEdited || !document_.isEdited())
        return;
    actions_.onEdited(render(document_.state()));
}

} // namespace tervalin::app
