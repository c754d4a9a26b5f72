// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Editor/Views/EditorTopBar.h"

#include "Tervalin/Editor/EditorWindowMetrics.h"
#include "Tervalin/Editor/Views/EditorWindowButtons.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace tervalin::app {

namespace {

// Paints the top band of the window, lays out the window buttons ahead of the tools and turns a
// left-button drag on the band into a window move. A press first asks the window system to do the
// move; only if that fails does the press store an offset, which the move handler applies and the
// release clears.
constexpr int itemSpacing = 10;
constexpr double hairline = 0.8;
constexpr double hairlineOpacity = 0.1;

} // namespace

EditorTopBar::EditorTopBar(std::function<void()> close, std::function<void()> minimize, std::function<void()> zoom,
                           QWidget* parent)
    : QWidget(parent), buttons_(new EditorWindowButtons(std::move(close), std::move(minimize), std::move(zoom)))
{
    setFixedHeight(static_cast<int>(editorTopBarHeight));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The outer row spaces the window buttons from the first tool; the inner row needs its own
    // spacing for the gaps between tools.
    row->setSpacing(itemSpacing);
    row->addWidget(buttons_);
    tools_ = new QHBoxLayout;
    tools_->setSpacing(itemSpacing);
    row->addLayout(tools_, 1);
}

void EditorTopBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    QColor line = palette().windowText().color();
    line.setAlphaF(hairlineOpacity);
    // At a height of 48 the line starts at 47.2 and fills the last 0.8.
    painter.fillRect(QRectF(0, height() - hairline, width(), hairline), line);
}

void EditorTopBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The window manager moves the window (EWMH _NET_WM_MOVERESIZE); where it
    // cannot, the drag moves it here.
    QWindow* handle = window()->windowHandle();
    if (handle && handle->startSystemMove()) {
        // With no offset stored, later mouse moves leave the window to the window system.
        dragOffset_.reset();
    } else {
        // Taken from the frame's corner because move() places the frame: a press at (500, 120) on
        // a frame at (400, 100) stores (100, 20).
        dragOffset_ = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
    }
    event->accept();
}

void EditorTopBar::mouseMoveEvent(QMouseEvent* event)
{
    if (dragOffset_ && (event->buttons() & Qt::LeftButton))
        window()->move(event->globalPosition().toPoint() - *dragOffset_);
}

void EditorTopBar::mouseReleaseEvent(QMouseEvent* event)
{
    dragOffset_.reset();
    QWidget::mouseReleaseEvent(event);
}

} // namespace tervalin::app
