#pragma once

#include "Tervalin/Capture/SnipServices.h"
#include "Tervalin/Editor/ScreenshotEditorController.h"
#include "Tervalin/Editor/EditorImage.h"

#include <string>

namespace tervalin::app {

// What an editor opened on a captured picture is given: the picture, its
// title, and the capture code's callbacks turned into the editor's.
struct EditorOpening {
    EditorImage image;
    std::string title;
    EditorCallerActions actions;
};

EditorOpening editorOpening(EditorHandoff handoff);

} // namespace tervalin::app
