#pragma once

#include "Tervalin/Capture/SnipServices.h"

namespace tervalin::app {

class ScreenshotEditorController;

// Opens a captured picture in a new editor window, the capture code's
// callbacks turned into the editor's.
void openInEditor(ScreenshotEditorController& editor, EditorHandoff handoff);

} // namespace tervalin::app
