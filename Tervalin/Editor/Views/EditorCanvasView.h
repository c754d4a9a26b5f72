// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Editor/CanvasGesture.h"
#include "Tervalin/Editor/Views/EditorCanvasCache.h"

#include "Platform/Foundation/Subscription.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>
#include <vector>

class QPlainTextEdit;

namespace tervalin::app {

class ScreenshotEditor;
class EditorTextField;

// The working area of an editor window below its top bar: the image with
// its annotations at the viewport's zoom and pan, the selection marks and
// the crop overlay, the text field over an annotation whose text is being
// edited, and the floating properties bar. The scroll wheel over it zooms
// about the pointer; the wheel reaches only the canvas under the pointer in
// the window on top there, so one editor never zooms another.
class EditorCanvasView : public QWidget {
    Q_OBJECT
public:
    explicit EditorCanvasView(ScreenshotEditor& editor, QWidget* parent = nullptr);
    ~EditorCanvasView() override;

    // The bar with the settings of the current tool or of the focused
    // annotation; the canvas places it (its centre as the layout rules say)
    // and shows it only while there is a place for it.
    void setPropertiesBar(QWidget* bar);

    // The text field over the annotation being edited, while there is one.
    QPlainTextEdit* textField() const;
    const EditorCanvasCache& cache() const { return cache_; }
    // A new selection or tool eases in over 0.12 s: the selection marks fade
    // in and the properties bar glides to its new place.
    QVariantAnimation& selectionTransition() { return selectionTransition_; }

    // One scroll-wheel step of this many units zooms like a scroll delta of
    // 10 (an eighth).
    static constexpr double deltaPerWheelStep = 10;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A press, drag and release of the left button draws, selects, moves or
    // pans, as the tool decides.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CanvasDragEvent dragEvent(const QMouseEvent& event) const;

    void documentChanged();
    void viewportChanged();
    void layOutOverlays();
    void startSelectionTransition();
    // How far the transition is, 0 to 1; 1 when none runs.
    double selectionProgress() const;
    Size canvasSize() const;

    ScreenshotEditor& editor_;
    EditorCanvasCache cache_;
    CanvasGesture gesture_;
    // Where the left button went down, while it is down.
    std::optional<Point> pressedAt_;
    EditorTextField* textField_ = nullptr;
    QPointer<QWidget> propertiesBar_;
    bool layoutPending_ = false;
    QVariantAnimation selectionTransition_;
    // What the marks and the bar show, and where the bar stood when the
    // transition began.
    std::optional<AnnotationID> shownSelection_;
    EditorTool shownTool_ = EditorTool::select;
    std::optional<QPoint> barFrom_;
    std::vector<platform::Subscription> subscriptions_;
};

} // namespace tervalin::app
