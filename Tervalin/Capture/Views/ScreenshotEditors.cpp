// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Views/ScreenshotEditors.h"

#include "Tervalin/Capture/ScreenshotHistoryStore.h"
#include "Tervalin/Capture/Views/ScreenshotHistoryPicker.h"
#include "Tervalin/Editor/EditorServices.h"
#include "Tervalin/Editor/ScreenshotEditorRegistry.h"

#include "Platform/Foundation/Scheduler/Scheduler.h"

namespace tervalin::app {

// Wires the screenshot editors together and opens them. The constructor turns the given parts into
// a registry, a window maker and a controller, and `open` adds the paste action to the caller's
// actions before passing everything to that controller. The picker factory links the screenshot
// history to an editor: it wraps the picked picture in an `EditorImage` and passes the cancel
// through. The factory holds the history by reference, so the history must outlive the editors.
ScreenshotEditorView::HistoryPickerFactory ScreenshotEditors::historyPicker(ScreenshotHistoryStore& history)
{
    return [&history](std::function<void(EditorImage)> pick, std::function<void()> cancel, QWidget* parent) {
        return new ScreenshotHistoryPicker(
            history, [pick = std::move(pick)](platform::SharedImage picture) { pick(EditorImage(std::move(picture))); },
            std::move(cancel), parent);
    };
}

// The members after `parts_` read from it, as the parameter has been moved from by then; `parts_`
// must therefore stay declared first.
ScreenshotEditors::ScreenshotEditors(Parts parts)
    : parts_(std::move(parts)), registry_(parts_.registry ? parts_.registry : std::make_shared<ScreenshotEditorRegistry>(parts_.presence)),
      maker_(historyPicker(parts_.history)),
      controller_(registry_, maker_, parts_.scheduler.mainQueue(),
                  parts_.scheduler.makeSerialQueue("com.caldremon.tervalin.editor.pixellation"), parts_.presence,
                  EditorServices{parts_.scheduler.mainQueue(), &parts_.pasteboard, &parts_.images,
                                 [&history = parts_.history] {
                                     // Asked at call time: a history that is on but empty counts
                                     // as nothing to pick from.
                                     return history.isEnabled.get() && !history.entries.get().empty();
                                 }})
{
}

ScreenshotEditors::~ScreenshotEditors() = default;

// When the clipboard history is off or has no picker, the caller's own `pasteImageFromHistory` is
// left as it came.
void ScreenshotEditors::open(std::shared_ptr<EditorWindowSession> session, EditorImage image, std::string title,
                             EditorCallerActions actions)
{
    // Decided at the opening, as the editor offers the action for its
    // whole life.
    if (parts_.clipboardHistoryOn && parts_.clipboardHistoryOn() && parts_.pickClipboardImage)
        actions.pasteImageFromHistory = parts_.pickClipboardImage;
    controller_.open(std::move(session), std::move(image), std::move(title), std::move(actions));
}

} // namespace tervalin::app
