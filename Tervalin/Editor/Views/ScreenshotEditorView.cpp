// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/ScreenshotEditorView.h"

#include "Tervalin/Editor/EditorImageInsertion.h"
#include "Tervalin/Editor/EditorKeyCommands.h"
#include "Tervalin/Editor/EditorTooltipModel.h"
#include "Tervalin/Editor/ScreenshotEditor.h"
#include "Tervalin/Editor/Views/EditorBubbles.h"
#include "Tervalin/Editor/Views/EditorCanvasView.h"
#include "Tervalin/Editor/Views/EditorImageRender.h"
#include "Tervalin/Editor/Views/EditorPropertiesBar.h"
#include "Tervalin/Editor/Views/EditorSheets.h"
#include "Tervalin/Editor/Views/EditorToolRow.h"
#include "Tervalin/Editor/Views/EditorToolScroller.h"
#include "Tervalin/Editor/Views/EditorTopBar.h"
#include "Tervalin/Editor/Views/EditorViewCommands.h"

#include "Platform/UI/QtMainQueue.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace tervalin::app {

namespace {

// The message's capsule lies this far above the window's bottom edge; the
// tooltip bubble this far below the top bar's top.
constexpr int messageBottomGap = 18;
constexpr int tooltipTop = 44;

} // namespace

// Leaves the image operations at their defaults; disappear() has its own fallback for a missing
// flatten.
ScreenshotEditorView::ScreenshotEditorView(std::shared_ptr<ScreenshotEditor> editor, QWidget* parent)
    : ScreenshotEditorView(std::move(editor), EditorImageOperations{}, parent)
{
}

// The editor must not be null: the top bar, canvas and commands are built from editor_, so it has
// to be initialised before them.
ScreenshotEditorView::ScreenshotEditorView(std::shared_ptr<ScreenshotEditor> editor, EditorImageOperations operations,
                                           QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)),
      topBar_(new EditorTopBar(editor_->actions().onDone, editor_->actions().onMinimize, editor_->actions().onZoom)),
      canvas_(new EditorCanvasView(*editor_)),
      commands_(std::make_unique<EditorViewCommands>(*editor_, this, std::move(operations)))
{
    // The tooltip model runs on the editor's own main queue when there is one, and on Qt's
    // otherwise.
    const auto& main = editor_->services().main;
    tooltip_ = std::make_unique<EditorTooltipModel>(main ? main : std::make_shared<platform::QtMainQueue>());
    setFocusPolicy(Qt::StrongFocus);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(topBar_);
    // The stretch gives the canvas the height that the top bar leaves.
    stack->addWidget(canvas_, 1);

    // The tool row scrolls when the window is narrow; the trailing group
    // keeps its width.
    toolRow_ = new EditorToolRow(*commands_, *tooltip_);
    toolScroller_ = new EditorToolScroller(toolRow_);
    topBar_->toolRow()->addWidget(toolScroller_, 1);
    trailing_ = new EditorTrailingGroup(*commands_, *tooltip_);
    topBar_->toolRow()->addWidget(trailing_);

    propertiesBar_ = new EditorPropertiesBar(*editor_);
    canvas_->setPropertiesBar(propertiesBar_);

    // The bubbles are children outside the layout, so they float over the canvas and
    // placeBubbles() positions them by hand.
    tooltipBubble_ = new EditorBubble(EditorBubble::Look::tooltip, this);
    messageBubble_ = new EditorBubble(EditorBubble::Look::message, this);
    // Subscribed after both bubbles exist, because placeBubbles() touches the two of them
    // whichever one changed.
    tooltipObservation_ = tooltip_->text.subscribe([this](const std::optional<std::string>&) { placeBubbles(); });
    observation_ = editor_->document().observe([this] { documentChanged(); });
    sheets_ = new EditorSheets(*editor_, commands_->operations(), this, topBar_);
}

void ScreenshotEditorView::setHistoryPickerFactory(HistoryPickerFactory factory)
{
    historyPickerFactory_ = std::move(factory);
}

// The order matters: regainFocus() may set editorFocused, and followFocus() then turns that flag
// into real keyboard focus.
void ScreenshotEditorView::documentChanged()
{
    regainFocus();
    followFocus();
    placeBubbles();
    syncHistoryPicker();
}

// Asks for the keyboard when a different annotation becomes selected outside text editing, or when
// a text edit ends, so that keys reach the editor again. Clearing the selection alone does not
// count.
void ScreenshotEditorView::regainFocus()
{
    const EditorState& state = editor_->document().state();
    const bool selected = state.selectedID && state.selectedID != lastSelectedID_ && !state.editingID;
    const bool editEnded = lastEditingID_ && !state.editingID;
    // Remembered before the update below, so a notification caused by that update finds no new
    // change and does not ask again.
    lastSelectedID_ = state.selectedID;
    lastEditingID_ = state.editingID;
    if ((selected || editEnded) && !state.editorFocused)
        editor_->document().update([](EditorState& changed) { changed.editorFocused = true; });
}

// Shows, moves or hides both bubbles from the current state, so it can be called after any change.
// The text is set before the bubble's size is read for centring.
void ScreenshotEditorView::placeBubbles()
{
    const EditorState& state = editor_->document().state();
    if (state.transientMessage) {
        messageBubble_->setText(QString::fromStdString(*state.transientMessage));
        messageBubble_->move((width() - messageBubble_->width()) / 2,
                             height() - messageBottomGap - messageBubble_->height());
        messageBubble_->show();
        messageBubble_->raise();
    } else {
        messageBubble_->hide();
    }
    if (const auto& text = tooltip_->text.get()) {
        tooltipBubble_->setText(QString::fromStdString(*text));
        const int x = static_cast<int>(std::lround(tooltip_->x.get() - tooltipBubble_->width() / 2.0));
        // Keeps the bubble inside the window. At a width of 400, a bubble of 120 centred on 390
        // would start at 330 and is moved to 280. The inner maximum keeps the upper bound from
        // going below zero when the bubble is wider than the window, as std::clamp requires.
        tooltipBubble_->move(std::clamp(x, 0, std::max(0, width() - tooltipBubble_->width())), tooltipTop);
        tooltipBubble_->show();
        tooltipBubble_->raise();
    } else {
        tooltipBubble_->hide();
    }
}

// Makes the picker match showHistoryPicker: it is created when the flag is set and none exists,
// and removed when the flag is cleared. Without a factory the flag is taken back, so the request
// does not stay pending.
void ScreenshotEditorView::syncHistoryPicker()
{
    const bool wanted = editor_->document().state().showHistoryPicker;
    if (wanted && !historyPicker_) {
        if (!historyPickerFactory_) {
            editor_->document().update([](EditorState& state) { state.showHistoryPicker = false; });
            return;
        }
        // Clears the flag and leaves the widget alone; the picker is removed when the document's
        // change brings control back to this method.
        const auto close = [this] {
            editor_->document().update([](EditorState& state) { state.showHistoryPicker = false; });
        };
        historyPicker_ = historyPickerFactory_(
            [this, close](EditorImage picked) {
                // The picker is dismissed before the picture goes in, so the insertion works on a
                // document that no longer asks for it.
                close();
                insertImage(*editor_, picked, insertedPictureSize);
            },
            close, this);
        if (historyPicker_) {
            historyPicker_->adjustSize();
            historyPicker_->move((width() - historyPicker_->width()) / 2, topBar_->height());
            historyPicker_->show();
            historyPicker_->raise();
            historyPicker_->setFocus();
        }
    } else if (!wanted && historyPicker_) {
        // Deleted later because the closing may come from the picker's own callback, which is
        // still running. The pointer is cleared at once so that a new request can create another.
        historyPicker_->deleteLater();
        historyPicker_ = nullptr;
    }
}

void ScreenshotEditorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBubbles();
}

// Translates Qt's key into an EditorKey and lets handleEditorKey() decide. Keys without a case go
// through as `other`.
void ScreenshotEditorView::keyPressEvent(QKeyEvent* event)
{
    EditorKey key = EditorKey::other;
    switch (event->key()) {
    case Qt::Key_Delete:
        key = EditorKey::deleteKey;
        break;
    case Qt::Key_Backspace:
        key = EditorKey::backspace;
        break;
    case Qt::Key_V:
        key = EditorKey::v;
        break;
    case Qt::Key_Z:
        key = EditorKey::z;
        break;
    case Qt::Key_Escape:
        key = EditorKey::escape;
        break;
    default:
        break;
    }
    // Delete and Escape act on the press only; V and Z repeat.
    if (event->isAutoRepeat() && (key == EditorKey::deleteKey || key == EditorKey::backspace || key == EditorKey::escape))
        key = EditorKey::other;
    const EditorKeyModifiers modifiers{event->modifiers().testFlag(Qt::ControlModifier),
                                       event->modifiers().testFlag(Qt::ShiftModifier)};
    if (handleEditorKey(*editor_, key, modifiers))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

ScreenshotEditorView::~ScreenshotEditorView() = default;

void ScreenshotEditorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once the window is on screen; nothing runs if it went meanwhile.
    QTimer::singleShot(0, this, [this] { editor_->appear(); });
}

// Hands the editor a way to render its final image: the flatten operation when one was supplied,
// otherwise imageWithAnnotations. The window calls this from its close event.
void ScreenshotEditorView::disappear()
{
    const auto& flatten = commands_->operations().flatten;
    editor_->disappear(flatten ? ScreenshotEditor::Render(flatten) : ScreenshotEditor::Render(imageWithAnnotations));
}

// Moves Qt's focus here when the document says the editor has it. A focused text field takes
// precedence, and the hasFocus() test avoids setting the focus again.
void ScreenshotEditorView::followFocus()
{
    const auto& state = editor_->document().state();
    if (state.editorFocused && !state.textFieldFocused && !hasFocus())
        setFocus(Qt::OtherFocusReason);
}

// The reverse of followFocus(): focus gained through Qt is written back to the document. The test
// keeps the two from triggering each other endlessly.
void ScreenshotEditorView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (!editor_->document().state().editorFocused)
        editor_->document().update([](auto& state) { state.editorFocused = true; });
}

void ScreenshotEditorView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Switching to another window or opening a popup leaves the flag set, since the focus is
    // expected back afterwards. Other losses, such as a click into another widget, clear it.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason
        && editor_->document().state().editorFocused)
        editor_->document().update([](auto& state) { state.editorFocused = false; });
}

} // namespace tervalin::app
