// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorGeometry.h"
#include "Tervalin/Editor/ScreenshotAnnotation.h"

#include <QPlainTextEdit>

#include <optional>

namespace tervalin::app {

class EditorDocument;
struct EditorState;

// The multi-line field over the annotation whose text is being edited: what
// is typed becomes the annotation's text (no undo step), and its keyboard
// focus follows the document's text-field focus flag both ways.
class EditorTextField : public QPlainTextEdit {
    Q_OBJECT
public:
    EditorTextField(EditorDocument& document, QWidget* parent);

    // Shows the field over the edited annotation on an image at `imageRect`
    // (canvas units), or hides it when nothing is being edited.
    void follow(const EditorState& state, const Rect& imageRect);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void textWasEdited();
    void setFocusFlag(bool focused);

    EditorDocument& document_;
    std::optional<AnnotationID> editing_;
    bool following_ = false;
};

} // namespace tervalin::app
