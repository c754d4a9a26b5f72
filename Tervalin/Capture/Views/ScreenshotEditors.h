// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/ScreenshotEditorController.h"
#include "Tervalin/Editor/Views/QtEditorWindows.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class ApplicationPresence;
class ImageCoding;
class Pasteboard;
class Scheduler;
} // namespace platform

namespace tervalin::app {

class EditorWindowSession;
class ScreenshotEditorRegistry;
class ScreenshotHistoryStore;

// The application's screenshot editors, through which the capture code opens
// every editor: their registry, their windows with the screenshot history's
// picker over them, the clipboard and the image decoder for pasted
// pictures, and the clipboard history's image picker behind "paste from
// history" while that history is on. Main queue only.
class ScreenshotEditors {
public:
    struct Parts {
        platform::Scheduler& scheduler;
        // Makes the application a regular one while an editor is open; may
        // be none.
        platform::ApplicationPresence* presence;
        const platform::Pasteboard& pasteboard;
        const platform::ImageCoding& images;
        ScreenshotHistoryStore& history;
        // Whether the clipboard history is on, and its image picker.
        std::function<bool()> clipboardHistoryOn;
        std::function<void(ImagePickCompletion)> pickClipboardImage;
        // The registry the taskbar already follows; a new one when none.
        std::shared_ptr<ScreenshotEditorRegistry> registry = nullptr;
    };

    explicit ScreenshotEditors(Parts parts);
    ~ScreenshotEditors();
    ScreenshotEditors(const ScreenshotEditors&) = delete;
    ScreenshotEditors& operator=(const ScreenshotEditors&) = delete;

    // The screenshot history's picker as an editor shows it: the chosen
    // capture's whole picture, or none for a cancel.
    static ScreenshotEditorView::HistoryPickerFactory historyPicker(ScreenshotHistoryStore& history);

    // Opens an editor around `image`; `actions` get the clipboard history's
    // picker as their paste from history while that history is on.
    void open(std::shared_ptr<EditorWindowSession> session, EditorImage image, std::string title,
              EditorCallerActions actions);
    const std::shared_ptr<ScreenshotEditorRegistry>& registry() const { return registry_; }

private:
    Parts parts_;
    std::shared_ptr<ScreenshotEditorRegistry> registry_;
    QtEditorWindowMaker maker_;
    ScreenshotEditorController controller_;
};

} // namespace tervalin::app
