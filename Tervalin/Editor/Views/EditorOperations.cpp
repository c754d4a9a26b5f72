// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/EditorOperations.h"

#include "Tervalin/Editor/BackdropStyles.h"
#include "Tervalin/Editor/EditorImageCommands.h"
#include "Tervalin/Editor/EditorTextRecognition.h"
#include "Tervalin/Editor/ScreenshotEditor.h"
#include "Tervalin/Editor/Views/QtEditorImageRenderer.h"
#include "Tervalin/Editor/Views/TesseractTextRecognizer.h"

#include "Platform/Foundation/Scheduler/linux/SerialQueueThread.h"
#include "Platform/UI/QtMainQueue.h"

namespace tervalin::app {

namespace {

// What the operations of one editor share: the pixel work and the
// recognition, which stops its job when the last operation goes.
struct SharedOperations {
    SharedOperations(std::shared_ptr<const TextRecognizer> recognizer, std::shared_ptr<platform::Queue> main,
                     std::shared_ptr<platform::Queue> worker)
        : recognition(std::move(recognizer), std::move(main), std::move(worker))
    {
    }

    // Members are destroyed in reverse order, so the recognition goes first, while the renderer
    // handed to its start() still exists.
    QtEditorImageRenderer renderer;
    EditorTextRecognition recognition;
};

} // namespace

// Each closure that needs pixel work or recognition holds a copy of one shared pointer. Copies of
// the operations therefore use the same renderer and recognition, and both end with the last such
// closure.
EditorImageOperations makeImageOperations(ScreenshotEditor& editor, std::shared_ptr<const TextRecognizer> recognizer,
                                          std::shared_ptr<platform::Queue> worker)
{
    const auto& main = editor.services().main;
    // An editor whose services name no main queue gets a QtMainQueue of its own here.
    auto shared = std::make_shared<SharedOperations>(
        std::move(recognizer), main ? main : std::make_shared<platform::QtMainQueue>(), std::move(worker));
    // The closures keep the editor as a plain pointer, which does not keep it alive: none of them
    // may run after the editor is gone.
    ScreenshotEditor* e = &editor;
    const auto transform = [shared, e](EditorImageTransform direction) {
        return [shared, e, direction] { applyImageTransform(e->document(), shared->renderer, direction); };
    };
    // A text being typed is part of the output, or goes when blank.
    const auto deliver = [shared, e](ImageAction EditorViewActions::* which) {
        // The member pointer is resolved at the click, not here, so an action set on the editor
        // after the operations were made is still found.
        return [shared, e, which] {
            // This has to come before state() is read, or the flattened image would miss the text
            // still in the field.
            e->document().finishTextEditing();
            const EditorImage image = shared->renderer.flattened(e->document().state());
            // With no action set the image is dropped, but the text editing has ended all the
            // same.
            if (const ImageAction& action = e->actions().*which)
                action(image);
        };
    };
    EditorImageOperations operations;
    operations.rotateLeft = transform(EditorImageTransform::rotateLeft);
    operations.rotateRight = transform(EditorImageTransform::rotateRight);
    operations.flipHorizontal = transform(EditorImageTransform::flipHorizontal);
    operations.flipVertical = transform(EditorImageTransform::flipVertical);
    operations.bringToFront = [e] { bringSelectionToFront(e->document()); };
    operations.sendToBack = [e] { sendSelectionToBack(e->document()); };
    operations.toggleBackdrop = [e] { toggleBackdrop(e->document()); };
    operations.recognizeText = [shared, e] {
        // The callback holds e alone. Holding shared as well could let a job keep alive the very
        // object whose end is meant to stop it.
        shared->recognition.start(*e, shared->renderer,
                                  [e](std::vector<std::string> lines) { presentRecognizedText(*e, lines); });
    };
    operations.applyCrop = [shared, e] { applyCrop(*e, shared->renderer); };
    operations.cancelCrop = [e] { cancelCrop(e->document()); };
    operations.copyResult = deliver(&EditorViewActions::onCopy);
    operations.saveResult = deliver(&EditorViewActions::onSave);
    operations.pinResult = deliver(&EditorViewActions::onPin);
    operations.resize = [shared, e](Size size) { resizeImage(e->document(), shared->renderer, size); };
    // Works on the state passed in, not on the editor's document, so a text being typed there is
    // left alone.
    operations.flatten = [shared](const EditorState& state) { return shared->renderer.flattened(state); };
    return operations;
}

const SharedTextReading& sharedTextReading()
{
    // Made on first use and never let go: its thread is never joined, so no
    // editor, and no quit, waits for a reading. The process ends it.
    static const auto* const reading = new SharedTextReading{
        std::make_shared<TesseractTextRecognizer>(tesseractLanguagesOfLocale(environmentLocaleNames())),
        std::make_shared<platform::SerialQueueThread>("com.caldremon.tervalin.editor.ocr")};
    return *reading;
}

EditorImageOperations makeImageOperations(ScreenshotEditor& editor)
{
    // The shared pointers are copied, so the operations of a closing editor give up only their own
    // share of the reader and its queue.
    const SharedTextReading& reading = sharedTextReading();
    return makeImageOperations(editor, reading.recognizer, reading.worker);
}

} // namespace tervalin::app
