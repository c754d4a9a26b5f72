#include "Tervalin/Editor/Views/ScreenshotEditorView.h"

#include "Tervalin/Editor/ScreenshotEditor.h"
#include "Tervalin/Editor/Views/EditorCanvasView.h"
#include "Tervalin/Editor/Views/EditorImageRender.h"
#include "Tervalin/Editor/Views/EditorTopBar.h"

#include <QFocusEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace tervalin::app {

ScreenshotEditorView::ScreenshotEditorView(std::shared_ptr<ScreenshotEditor> editor, QWidget* parent)
    : QWidget(parent), editor_(std::move(editor)),
      topBar_(new EditorTopBar(editor_->actions().onDone, editor_->actions().onMinimize, editor_->actions().onZoom)),
      canvas_(new EditorCanvasView(*editor_))
{
    setFocusPolicy(Qt::StrongFocus);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(topBar_);
    stack->addWidget(canvas_, 1);
    observation_ = editor_->document().observe([this] { followFocus(); });
}

ScreenshotEditorView::~ScreenshotEditorView() = default;

void ScreenshotEditorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once the window is on screen; nothing runs if it went meanwhile.
    QTimer::singleShot(0, this, [this] { editor_->appear(); });
}

void ScreenshotEditorView::disappear() { editor_->disappear(imageWithAnnotations); }

void ScreenshotEditorView::followFocus()
{
    const auto& state = editor_->document().state();
    if (state.editorFocused && !state.textFieldFocused && !hasFocus())
        setFocus(Qt::OtherFocusReason);
}

void ScreenshotEditorView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (!editor_->document().state().editorFocused)
        editor_->document().update([](auto& state) { state.editorFocused = true; });
}

void ScreenshotEditorView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason
        && editor_->document().state().editorFocused)
        editor_->document().update([](auto& state) { state.editorFocused = false; });
}

} // namespace tervalin::app
