// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/EditorTextField.h"

#include "Tervalin/Editor/EditorCanvasLayout.h"
#include "Tervalin/Editor/EditorDocument.h"
#include "Tervalin/Editor/Views/EditorQt.h"

#include <QFocusEvent>

namespace tervalin::app {

// Edits an annotation's text in place over the canvas and keeps the document in step with it.
// `follow` carries state into the widget: text, frame, font, colours and focus. Typing and focus
// events carry changes back through `document_.update`. `following_` separates the two directions,
// so what `follow` sets is not written back as if the user had done it, and `editing_` names the
// annotation that typed text goes to.
EditorTextField::EditorTextField(EditorDocument& document, QWidget* parent)
    : QPlainTextEdit(parent), document_(document)
{
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(true);
    hide();
    connect(this, &QPlainTextEdit::textChanged, this, &EditorTextField::textWasEdited);
}

void EditorTextField::follow(const EditorState& state, const Rect& imageRect)
{
    const auto layout = textFieldLayout(state, imageRect);
    if (!layout) {
        // Cleared before hiding: a focused field loses its focus as it hides, and `setFocusFlag`
        // then finds no annotation and leaves the document alone.
        editing_.reset();
        hide();
        return;
    }
    following_ = true;
    const ScreenshotAnnotation* edited = state.find(state.editingID);
    const QString text = QString::fromStdString(edited->text);
    // Text that already matches is not set again, because `setPlainText` would reset the cursor
    // and the field's undo history in the middle of typing.
    if (editing_ != state.editingID || toPlainText() != text) {
        editing_ = state.editingID;
        setPlainText(text);
        moveCursor(QTextCursor::End);
    }
    setGeometry(toQRect(layout->frame).toAlignedRect());
    setFont(editorFont(layout->fontSize, QFont::DemiBold, this));
    QPalette colours = palette();
    colours.setColor(QPalette::Base, toQColor(layout->background));
    colours.setColor(QPalette::Text, toQColor(layout->textColor));
    setPalette(colours);
    show();
    raise();
    if (state.textFieldFocused && !hasFocus())
        setFocus(Qt::OtherFocusReason);
    following_ = false;
}

void EditorTextField::textWasEdited()
{
    if (following_ || !editing_)
        return;
    const std::string text = toPlainText().toStdString();
    const AnnotationID id = *editing_;
    document_.update([&](EditorState& state) {
        if (ScreenshotAnnotation* edited = state.find(id))
            edited->text = text;
    });
}

void EditorTextField::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    setFocusFlag(true);
}

void EditorTextField::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // The field keeps the editor's focus while another window is in front.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        setFocusFlag(false);
}

void EditorTextField::setFocusFlag(bool focused)
{
    // A flag that already agrees ends here, so focus changes that the document knows of cause no
    // further update.
    if (following_ || !editing_ || document_.state().textFieldFocused == focused)
        return;
    document_.update([focused](EditorState& state) { state.textFieldFocused = focused; });
}

} // namespace tervalin::app
