// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/EditorCanvasView.h"

#include "Tervalin/Editor/EditorCanvasLayout.h"
#include "Tervalin/Editor/ScreenshotEditor.h"
#include "Tervalin/Editor/Views/AnnotationPainter.h"
#include "Tervalin/Editor/Views/BackdropPainter.h"
#include "Tervalin/Editor/Views/EditorQt.h"
#include "Tervalin/Editor/Views/EditorTextField.h"
#include "Tervalin/Editor/Views/ScreenshotAnnotationCanvas.h"

#include <QPainter>
#include <QPainterPath>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tervalin::app {

namespace {

// A wheel's angle comes in eighths of a degree, 120 to a step.
constexpr double anglePerWheelStep = 120;
constexpr int selectionTransitionMilliseconds = 120;

} // namespace

EditorCanvasView::EditorCanvasView(ScreenshotEditor& editor, QWidget* parent)
    : QWidget(parent), editor_(editor), gesture_(editor), textField_(new EditorTextField(editor.document(), this))
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(false);
    subscriptions_.push_back(editor_.document().observe([this] { documentChanged(); }));
    subscriptions_.push_back(editor_.viewport().zoom.subscribe([this](double) { viewportChanged(); }));
    subscriptions_.push_back(editor_.viewport().pan.subscribe([this](Size) { viewportChanged(); }));
    shownSelection_ = editor_.document().state().selectedID;
    shownTool_ = editor_.document().state().tool;
    // Ease-out: quick at first, settling gently.
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    selectionTransition_.setEasingCurve(easeOut);
    selectionTransition_.setDuration(selectionTransitionMilliseconds);
    selectionTransition_.setStartValue(0.0);
    selectionTransition_.setEndValue(1.0);
    connect(&selectionTransition_, &QVariantAnimation::valueChanged, this, [this] {
        layOutOverlays();
        update();
    });
    connect(&selectionTransition_, &QVariantAnimation::finished, this, [this] { barFrom_.reset(); });
}

EditorCanvasView::~EditorCanvasView() = default;

QPlainTextEdit* EditorCanvasView::textField() const { return textField_->isVisible() ? textField_ : nullptr; }

void EditorCanvasView::setPropertiesBar(QWidget* bar)
{
    propertiesBar_ = bar;
    if (bar)
        bar->setParent(this);
    layOutOverlays();
}

Size EditorCanvasView::canvasSize() const { return {static_cast<double>(width()), static_cast<double>(height())}; }

void EditorCanvasView::documentChanged()
{
    const EditorState& state = editor_.document().state();
    if (state.selectedID != shownSelection_ || state.tool != shownTool_) {
        shownSelection_ = state.selectedID;
        shownTool_ = state.tool;
        startSelectionTransition();
    }
    layOutOverlays();
    update();
}

void EditorCanvasView::viewportChanged()
{
    update();
    // Observers hear of a zoom or pan before it takes effect: the overlays
    // follow once it has.
    if (std::exchange(layoutPending_, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            layoutPending_ = false;
            layOutOverlays();
        },
        Qt::QueuedConnection);
}

void EditorCanvasView::startSelectionTransition()
{
    QWidget* bar = propertiesBar_.data();
    // A bar that was on screen glides from where it stands, also from the
    // middle of an earlier transition; one that appears starts in place.
    barFrom_ = bar && bar->isVisible() ? std::optional(bar->pos()) : std::nullopt;
    selectionTransition_.stop();
    selectionTransition_.start();
}

double EditorCanvasView::selectionProgress() const
{
    return selectionTransition_.state() == QAbstractAnimation::Running ? selectionTransition_.currentValue().toDouble()
                                                                       : 1.0;
}

void EditorCanvasView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutOverlays();
}

void EditorCanvasView::layOutOverlays()
{
    EditorViewport& viewport = editor_.viewport();
    viewport.sync(editor_.document());
    const Rect image = viewport.imageRect(canvasSize());
    const EditorState& state = editor_.document().state();
    textField_->follow(state, image);
    if (QWidget* bar = propertiesBar_.data()) {
        const auto centre = propertiesBarCenter(state, image, canvasSize());
        if (centre) {
            const QSize size = (bar->sizeHint().isValid() ? bar->sizeHint() : bar->size())
                                   .expandedTo(bar->minimumSize())
                                   .boundedTo(bar->maximumSize());
            QPointF place(centre->x - size.width() / 2.0, centre->y - size.height() / 2.0);
            if (barFrom_)
                place = QPointF(*barFrom_) + (place - QPointF(*barFrom_)) * selectionProgress();
            bar->setGeometry(QRect(QPoint(static_cast<int>(std::lround(place.x())),
                                          static_cast<int>(std::lround(place.y()))),
                                   size));
            bar->show();
            bar->raise();
        } else {
            bar->hide();
        }
    }
}

void EditorCanvasView::paintEvent(QPaintEvent*)
{
    EditorViewport& viewport = editor_.viewport();
    viewport.sync(editor_.document());
    const Size size = canvasSize();
    const QRectF display = toQRect(viewport.displayRect(size));
    const QRectF image = toQRect(viewport.imageRect(size));
    const EditorState& state = editor_.document().state();
    const QRectF visible = display.intersected(rect());

    QPainter painter(this);
    // The window's background darkened by a quarter.
    painter.fillRect(rect(), palette().window().color().darker(100 * 4 / 3));
    painter.setRenderHint(QPainter::Antialiasing);
    // The backdrop lies around the content with its margin, as in the saved
    // picture, its outer corners slightly rounded; the content is clipped to
    // its frame with the backdrop's corners and casts its shadow on it. The
    // measures come from the whole content, as the saved picture's do.
    const BackdropMeasures backdrop = backdropMeasures(state, fromQRect(display));
    if (const auto around = backdropFrame(state, fromQRect(display))) {
        const QRectF outer = toQRect(*around);
        QPainterPath outerShape;
        outerShape.addRoundedRect(outer, backdropOuterCorner, backdropOuterCorner);
        painter.save();
        painter.setClipPath(outerShape);
        paintBackdrop(painter, state.backdrop, outer);
        if (backdrop.shadow)
            paintBackdropShadow(painter, display, backdrop.corner, backdrop.reference);
        painter.restore();
    }
    QPainterPath frame;
    frame.addRoundedRect(display, backdrop.corner, backdrop.corner);
    painter.setClipPath(frame);

    cache_.drawImage(painter, state.image, image, visible);

    ScreenshotAnnotationCanvas canvas;
    canvas.annotations = shownAnnotations(state);
    canvas.overlays = canvasOverlays(state);
    canvas.pixelatedImage = state.pixelatedImage ? toQImage(*state.pixelatedImage) : QImage();
    canvas.imagePixels = state.image.pixelSize();
    // The annotation being drawn changes with every pointer move: it is
    // drawn on top of the kept layer of the others.
    std::optional<ScreenshotAnnotation> drawn;
    if (state.current) {
        drawn = std::move(canvas.annotations.back());
        canvas.annotations.pop_back();
    }
    // So is the annotation a drag moves or reshapes, for as long as the drag
    // lasts: the layer of the others stays as it is.
    std::optional<ScreenshotAnnotation> dragged;
    const std::optional<AnnotationID> draggedID =
        state.moveState ? std::optional(state.moveState->id)
                        : (state.resizeState ? std::optional(state.resizeState->id) : std::nullopt);
    if (draggedID) {
        const auto found = std::ranges::find(canvas.annotations, *draggedID, &ScreenshotAnnotation::id);
        if (found != canvas.annotations.end()) {
            dragged = std::move(*found);
            canvas.annotations.erase(found);
        }
    }
    cache_.drawAnnotations(painter, canvas.annotations, state.pixelatedImage, image, display, visible,
                           [&](QPainter& layer, const QRectF& held) { canvas.drawAnnotations(layer, image.size(), held); });
    painter.translate(image.topLeft());
    if (dragged)
        drawAnnotation(painter, *dragged, {image.size(), canvas.pixelatedImage, canvas.pixelSize()});
    if (drawn)
        drawAnnotation(painter, *drawn, {image.size(), canvas.pixelatedImage, canvas.pixelSize()});
    painter.setOpacity(selectionProgress());
    canvas.drawOverlays(painter, image.size());
}

void EditorCanvasView::wheelEvent(QWheelEvent* event)
{
    // A precise device (a touchpad) reports points; a wheel reports steps.
    const double delta = !event->pixelDelta().isNull()
        ? event->pixelDelta().y()
        : event->angleDelta().y() / anglePerWheelStep * deltaPerWheelStep;
    if (delta == 0) {
        event->ignore();
        return;
    }
    editor_.viewport().scrollZoom(delta, fromQPoint(event->position()), canvasSize());
    event->accept();
}

CanvasDragEvent EditorCanvasView::dragEvent(const QMouseEvent& event) const
{
    EditorViewport& viewport = editor_.viewport();
    viewport.sync(editor_.document());
    const Point location = fromQPoint(event.position());
    return {location, pressedAt_.value_or(location), viewport.imageRect(canvasSize()),
            event.modifiers().testFlag(Qt::ShiftModifier)};
}

void EditorCanvasView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || pressedAt_) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Only the content takes a drag: a press on the backdrop or the empty
    // canvas around it starts nothing.
    EditorViewport& viewport = editor_.viewport();
    viewport.sync(editor_.document());
    if (!toQRect(viewport.displayRect(canvasSize())).contains(event->position())) {
        event->ignore();
        return;
    }
    pressedAt_ = fromQPoint(event->position());
    gesture_.changed(dragEvent(*event));
    event->accept();
}

void EditorCanvasView::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressedAt_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    gesture_.changed(dragEvent(*event));
    event->accept();
}

void EditorCanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressedAt_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const CanvasDragEvent ended = dragEvent(*event);
    pressedAt_.reset();
    gesture_.ended(ended);
    event->accept();
}

} // namespace tervalin::app
