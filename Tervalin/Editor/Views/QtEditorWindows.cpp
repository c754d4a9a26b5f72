// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/QtEditorWindows.h"

#include "Tervalin/Editor/EditorWindowSession.h"
#include "Tervalin/Editor/ScreenshotEditor.h"
#include "Tervalin/Editor/Views/EditorOperations.h"
#include "Tervalin/Editor/Views/ScreenshotEditorView.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace tervalin::app {

namespace {

// How far into the window from its edges a press resizes it.
constexpr int gripThickness = 5;
// The side of a corner's square, and also the length that the edge grips leave free at both ends
// so that they don't cover the corners.
constexpr int cornerGrip = 12;

} // namespace

// A thin area along an edge or at a corner of the window, over its content,
// where a press lets the window manager resize the window.
class EditorWindowWidget::ResizeGrip final : public QWidget {
public:
    ResizeGrip(Qt::Edges edges, QWidget* parent) : QWidget(parent), edges_(edges)
    {
        // Keeps Qt from filling the grip with a background, so the content under it stays visible.
        setAttribute(Qt::WA_NoSystemBackground);
        setCursor(cursorFor(edges));
    }

    Qt::Edges edges() const { return edges_; }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The native window handle is null until the window has been created. From here on the
        // window manager runs the resize; the grip tracks no mouse movement itself.
        if (event->button() == Qt::LeftButton && window()->windowHandle())
            window()->windowHandle()->startSystemResize(edges_);
        // Accepted for other buttons too, so a press on a grip does not travel on to the window.
        event->accept();
    }

private:
    // Top-left and bottom-right lie on the falling diagonal and share one cursor; the other two
    // corners share the rising one.
    static Qt::CursorShape cursorFor(Qt::Edges edges)
    {
        const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
        const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
        if (horizontal && vertical) {
            const bool falling = edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
            return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
        }
        return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
    }

    Qt::Edges edges_;
};

// The editor is copied into the view rather than moved, because the neighbouring argument reads it
// too and the order in which arguments are evaluated is not fixed. The session is held weakly, so
// an open window does not keep it alive.
EditorWindowWidget::EditorWindowWidget(std::shared_ptr<ScreenshotEditor> editor,
                                       std::weak_ptr<EditorWindowSession> delegate)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), delegate_(std::move(delegate)),
      view_(new ScreenshotEditorView(editor, makeImageOperations(*editor)))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // The grips are children of the window, which deletes them; grips_ just borrows the pointers.
    // They get their geometry in placeGrips().
    for (const Qt::Edges edges :
         {Qt::Edges(Qt::TopEdge), Qt::Edges(Qt::BottomEdge), Qt::Edges(Qt::LeftEdge), Qt::Edges(Qt::RightEdge),
          Qt::TopEdge | Qt::LeftEdge, Qt::TopEdge | Qt::RightEdge, Qt::BottomEdge | Qt::LeftEdge,
          Qt::BottomEdge | Qt::RightEdge})
        grips_.push_back(new ResizeGrip(edges, this));
}

EditorWindowWidget::~EditorWindowWidget() = default;

// Tells the session first and then lets the view finish. The session may drop its QtEditorWindow
// during the call; that handle deletes the widget with deleteLater(), so view_ is still valid
// afterwards.
void EditorWindowWidget::closeEvent(QCloseEvent* event)
{
    event->accept();
    // A window closed again (a second close request) finds its session
    // emptied and reports nothing twice.
    if (const auto session = delegate_.lock())
        session->windowWillClose();
    view_->disappear();
}

// Fires for gaining and for losing activation alike, so the notification carries no direction;
// isKey() on the handle tells which it was.
void EditorWindowWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        if (const auto session = delegate_.lock())
            session->windowDidChangeKey();
    }
}

void EditorWindowWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeGrips();
}

// Lays the grips around the border without overlap. In a window of 800 × 600 the top grip is 776 ×
// 5 at (12, 0), the right one 5 × 576 at (795, 12), and the bottom-right corner 12 × 12 at (788,
// 588).
void EditorWindowWidget::placeGrips()
{
    const int w = width();
    const int h = height();
    for (ResizeGrip* grip : grips_) {
        const Qt::Edges e = grip->edges();
        const bool corner = (e & (Qt::LeftEdge | Qt::RightEdge)) && (e & (Qt::TopEdge | Qt::BottomEdge));
        QRect area;
        if (corner) {
            area = QRect((e & Qt::LeftEdge) ? 0 : w - cornerGrip, (e & Qt::TopEdge) ? 0 : h - cornerGrip, cornerGrip,
                         cornerGrip);
        } else if (e & (Qt::TopEdge | Qt::BottomEdge)) {
            area = QRect(cornerGrip, (e & Qt::TopEdge) ? 0 : h - gripThickness, w - 2 * cornerGrip, gripThickness);
        } else {
            area = QRect((e & Qt::LeftEdge) ? 0 : w - gripThickness, cornerGrip, gripThickness, h - 2 * cornerGrip);
        }
        grip->setGeometry(area);
        // Raised above the view, which fills the whole window and would otherwise take the
        // presses.
        grip->raise();
    }
}

// The QPointer becomes null when Qt deletes the widget, which is why the methods below test it
// before use.
QtEditorWindow::QtEditorWindow(EditorWindowWidget* widget) : widget_(widget) {}

QtEditorWindow::~QtEditorWindow()
{
    // Later: this may go while the window is still handling its close.
    if (widget_)
        widget_->deleteLater();
}

ScreenshotEditor* QtEditorWindow::editor() const
{
    EditorWindowWidget* widget = widget_.data();
    return widget ? &widget->editorView()->editor() : nullptr;
}

bool QtEditorWindow::isKey() const { return widget_ && widget_->isActiveWindow(); }

bool QtEditorWindow::isMinimized() const { return widget_ && widget_->isMinimized(); }

void QtEditorWindow::bringForward()
{
    if (!widget_)
        return;
    // Clears the minimised bit alone, so a window that was maximised before comes back maximised.
    if (widget_->isMinimized())
        widget_->setWindowState(widget_->windowState() & ~Qt::WindowMinimized);
    widget_->show();
    widget_->raise();
    // On X11 this asks the window manager through _NET_ACTIVE_WINDOW.
    widget_->activateWindow();
}

void QtEditorWindow::close()
{
    if (widget_)
        widget_->close();
}

void QtEditorWindow::minimize()
{
    // On X11 Qt asks the window manager with WM_CHANGE_STATE.
    if (widget_)
        widget_->showMinimized();
}

void QtEditorWindow::zoom()
{
    if (!widget_)
        return;
    if (widget_->isMaximized())
        widget_->showNormal();
    else
        widget_->showMaximized();
}

// Returns the window still hidden; bringForward() shows it. The widget has no parent, so the
// returned handle is what deletes it.
std::shared_ptr<EditorWindow> QtEditorWindowMaker::makeWindow(const EditorWindowSpec& spec)
{
    auto* widget = new EditorWindowWidget(spec.editor, spec.delegate);
    if (historyPicker_)
        widget->editorView()->setHistoryPickerFactory(historyPicker_);
    widget->setWindowTitle(QString::fromStdString(spec.title));
    widget->setMinimumSize(static_cast<int>(std::ceil(spec.minimumSize.width)),
                           static_cast<int>(std::ceil(spec.minimumSize.height)));
    QSize size(static_cast<int>(std::lround(spec.contentSize.width)),
               static_cast<int>(std::lround(spec.contentSize.height)));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // A window larger than the screen would hide its own buttons.
        const QRect available = screen->availableGeometry();
        // The minimum is applied last and wins over the screen. With a minimum of 900 × 500, a
        // content size of 2000 × 1200 on a screen offering 800 × 600 becomes 900 × 600.
        size = size.boundedTo(available.size()).expandedTo(widget->minimumSize());
        QRect frame(QPoint(0, 0), size);
        frame.moveCenter(available.center());
        widget->setGeometry(frame);
    } else {
        widget->resize(size);
    }
    return std::make_shared<QtEditorWindow>(widget);
}

} // namespace tervalin::app
