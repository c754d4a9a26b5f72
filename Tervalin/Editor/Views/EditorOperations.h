// SPDX-License-Identifier: GPL-3.0-or-later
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

// The application's one text reader: Tesseract in the user's languages,
// its models loaded at the first reading, on a thread of its own that every
// editor shares and none owns. Closing an editor stops its reading and
// never waits for it.
struct SharedTextReading {
    std::shared_ptr<const TextRecognizer> recognizer;
    std::shared_ptr<platform::Queue> worker;
};
const SharedTextReading& sharedTextReading();

// The same with the shared reader.
EditorImageOperations makeImageOperations(ScreenshotEditor& editor);

} // namespace tervalin::app
