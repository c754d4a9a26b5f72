// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/EditorWindow.h"
#include "Tervalin/Editor/ScreenshotEditorController.h"
#include "Tervalin/Editor/Views/ScreenshotEditorView.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace tervalin::app {

class EditorWindowSession;
class ScreenshotEditor;

// An editor's top-level window: without the window manager's decorations
// (the top bar has the window's own buttons), resized at its edges and moved
// by its top bar through the window manager. It tells its session when it
// closes and when it gains or loses the focus.
class EditorWindowWidget : public QWidget {
    Q_OBJECT
public:
    EditorWindowWidget(std::shared_ptr<ScreenshotEditor> editor, std::weak_ptr<EditorWindowSession> delegate);
    ~EditorWindowWidget() override;

    ScreenshotEditorView* editorView() const { return view_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class ResizeGrip;
    void placeGrips();

    std::weak_ptr<EditorWindowSession> delegate_;
    ScreenshotEditorView* view_;
    std::vector<ResizeGrip*> grips_;
};

// The registry's handle on an editor window; the window goes when its
// handle does.
class QtEditorWindow final : public EditorWindow {
public:
    explicit QtEditorWindow(EditorWindowWidget* widget);
    ~QtEditorWindow() override;
    QtEditorWindow(const QtEditorWindow&) = delete;
    QtEditorWindow& operator=(const QtEditorWindow&) = delete;

    // None once the window was deleted.
    EditorWindowWidget* widget() const { return widget_; }
    ScreenshotEditor* editor() const;

    bool isKey() const override;
    bool isMinimized() const override;
    void bringForward() override;
    void close() override;
    void minimize() override;
    void zoom() override;

private:
    QPointer<EditorWindowWidget> widget_;
};

// Makes editor windows on Qt Widgets, each with the screenshot history's
// picker when one is given.
class QtEditorWindowMaker final : public EditorWindowMaker {
public:
    QtEditorWindowMaker() = default;
    explicit QtEditorWindowMaker(ScreenshotEditorView::HistoryPickerFactory historyPicker)
        : historyPicker_(std::move(historyPicker))
    {
    }
    std::shared_ptr<EditorWindow> makeWindow(const EditorWindowSpec& spec) override;

private:
    ScreenshotEditorView::HistoryPickerFactory historyPicker_;
};

} // namespace tervalin::app
