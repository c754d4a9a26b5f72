#pragma once

#include "Platform/Foundation/Subscription.h"

#include <QWidget>

#include <memory>

namespace tervalin::app {

class EditorCanvasView;
class EditorTopBar;
class ScreenshotEditor;

// The content of an editor window: the top bar over the canvas. It holds
// the keyboard focus while the editor has it, starts the editor when first
// shown, and reports the edits when its window has closed.
class ScreenshotEditorView : public QWidget {
    Q_OBJECT
public:
    explicit ScreenshotEditorView(std::shared_ptr<ScreenshotEditor> editor, QWidget* parent = nullptr);
    ~ScreenshotEditorView() override;

    ScreenshotEditor& editor() const { return *editor_; }
    EditorTopBar* topBar() const { return topBar_; }
    EditorCanvasView* canvas() const { return canvas_; }

    // The window closed: the edited image goes to the caller, once.
    void disappear();

protected:
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void followFocus();

    std::shared_ptr<ScreenshotEditor> editor_;
    EditorTopBar* topBar_;
    EditorCanvasView* canvas_;
    platform::Subscription observation_;
};

} // namespace tervalin::app
