// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorDocument.h"
#include "Tervalin/Editor/EditorImage.h"
#include "Tervalin/Editor/EditorServices.h"
#include "Tervalin/Editor/EditorViewport.h"
#include "Tervalin/App/Lifetime.h"

#include <functional>
#include <memory>
#include <optional>

namespace tervalin::app {

class EditorPixellator;

using ImageAction = std::function<void(const EditorImage&)>;
// Hands a picture, or none when the user cancelled, to whoever asked.
using ImagePickCompletion = std::function<void(std::optional<EditorImage>)>;

// What an editor's view does with its results and with its window.
struct EditorViewActions {
    // The caller's copy, save and pin of the edited image.
    ImageAction onCopy;
    ImageAction onSave;
    ImageAction onPin;
    // The window's own buttons: close, minimise, zoom.
    std::function<void()> onDone;
    std::function<void()> onMinimize;
    std::function<void()> onZoom;
    // The caller's report of the edited image when the window closes; may be
    // empty.
    ImageAction onEdited;
    // The caller's picker of clipboard-history pictures; empty while there
    // is no history.
    std::function<void(ImagePickCompletion)> pasteImageFromHistory;
};

// One editor: its actions, its document and its viewport, and what happens
// when its view is first shown and when it goes away with its window. Main
// queue only.
class ScreenshotEditor {
public:
    // Renders the document into the image that leaves the editor.
    using Render = std::function<EditorImage(const EditorState&)>;

    ScreenshotEditor(EditorViewActions actions, EditorImage image, std::shared_ptr<EditorPixellator> pixellator,
                     EditorServices services = {});

    const EditorViewActions& actions() const { return actions_; }
    EditorDocument& document() { return document_; }
    const EditorDocument& document() const { return document_; }
    EditorViewport& viewport() { return viewport_; }
    const EditorViewport& viewport() const { return viewport_; }
    const EditorServices& services() const { return services_; }
    // Work deferred on the main queue runs only while the editor lives.
    const Lifetime& lifetime() const { return lifetime_; }

    // The view is shown for the first time: the pixellated copy is started
    // and the editor takes the keyboard focus. Later calls do nothing.
    void appear();
    // The view went with its window: an edited document is reported through
    // onEdited, rendered by `render`. Later calls do nothing.
    void disappear(const Render& render);

private:
    EditorViewActions actions_;
    EditorDocument document_;
    EditorViewport viewport_;
    EditorServices services_;
    bool appeared_ = false;
    bool disappeared_ = false;
    Lifetime lifetime_;
};

} // namespace tervalin::app
