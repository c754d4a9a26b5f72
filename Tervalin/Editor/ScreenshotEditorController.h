// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorGeometry.h"
#include "Tervalin/Editor/EditorImage.h"
#include "Tervalin/Editor/EditorWindowMetrics.h"
#include "Tervalin/Editor/ScreenshotEditor.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class ApplicationPresence;
class Queue;
} // namespace platform

namespace tervalin::app {

class EditorWindow;
class EditorWindowSession;
class ScreenshotEditorRegistry;

// What the toolkit makes an editor window from.
struct EditorWindowSpec {
    std::string title;
    Size contentSize;
    Size minimumSize;
    std::shared_ptr<ScreenshotEditor> editor;
    // Told when the window closes; held weakly.
    std::weak_ptr<EditorWindowSession> delegate;
};

// Makes the windows of editors: builds the view of the editor and a window
// around it, centred on the screen, not shown yet.
class EditorWindowMaker {
public:
    virtual ~EditorWindowMaker() = default;
    virtual std::shared_ptr<EditorWindow> makeWindow(const EditorWindowSpec& spec) = 0;
};

// The caller's side of an editor: the copy, save and pin of the edited
// image, the action run once when the window closes, the report of an edited
// image, and the clipboard-history picker (empty while there is no history).
struct EditorCallerActions {
    ImageAction onCopy;
    ImageAction onSave;
    ImageAction onPin;
    std::function<void()> onClose;
    ImageAction onEdited;
    std::function<void(ImagePickCompletion)> pasteImageFromHistory;
};

// Opens editor windows: the capture code calls open() for every image to
// edit. Main queue only.
class ScreenshotEditorController {
public:
    // `presence`, when given, makes the application a regular one (its
    // windows in the taskbar) when a window opens. `main` and `background`
    // are the queues of each editor's pixellation. Every editor gets
    // `services`, with `main` as its main queue when they name none.
    ScreenshotEditorController(std::shared_ptr<ScreenshotEditorRegistry> registry, EditorWindowMaker& maker,
                               std::shared_ptr<platform::Queue> main, std::shared_ptr<platform::Queue> background,
                               platform::ApplicationPresence* presence = nullptr, EditorServices services = {});

    // Opens a window around `image` for a new session that the caller made,
    // shows it in front with the focus and registers it.
    void open(std::shared_ptr<EditorWindowSession> session, EditorImage image, std::string title,
              EditorCallerActions actions);

private:
    std::shared_ptr<ScreenshotEditorRegistry> registry_;
    EditorWindowMaker& maker_;
    std::shared_ptr<platform::Queue> main_;
    std::shared_ptr<platform::Queue> background_;
    platform::ApplicationPresence* presence_;
    EditorServices services_;
};

} // namespace tervalin::app
