#pragma once

#include "Tervalin/Editor/Views/EditorViewCommands.h"

#include <memory>

namespace platform {
class Queue;
}

namespace tervalin::app {

class ScreenshotEditor;
class TextRecognizer;

// The editor's image operations, backdrop, outputs and text recognition on
// Qt's pixel work, for one editor. Recognition runs on `worker` and its
// result, if the editor still lives, comes back on the editor's main queue;
// the job still running when the operations go is told to stop.
EditorImageOperations makeImageOperations(ScreenshotEditor& editor, std::shared_ptr<const TextRecognizer> recognizer,
                                          std::shared_ptr<platform::Queue> worker);

// The same with Tesseract in the user's languages on a thread of its own.
EditorImageOperations makeImageOperations(ScreenshotEditor& editor);

} // namespace tervalin::app
