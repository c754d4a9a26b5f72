// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/TaskbarLiveWindowView.h"

#include "Tervalin/Settings/TaskbarLiveRows.h"
#include "Tervalin/Settings/Views/TaskbarLiveRowDelegate.h"
#include "Tervalin/Settings/Views/TaskbarLiveWindowModel.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace tervalin::settings {

// Shows the live window rows at full height and makes each act as a button. Mouse and keyboard
// input is first reduced to a row number, which pressRow passes on to pressLiveRow and
// makeContextMenu to windowRowMenu. The delegate supplies both the heights that fitHeight adds up
// and the pressable part that clicks are tested against. The model is held by reference and must
// outlive the view's use of it.
TaskbarLiveWindowView::TaskbarLiveWindowView(TaskbarRowContext context, TaskbarLiveWindowModel& model, QWidget* parent)
    : QListView(parent), context_(context), model_(model), delegate_(new TaskbarLiveRowDelegate(model, this))
{
    setObjectName(QStringLiteral("TaskbarLiveWindowView"));
    setAccessibleName(QStringLiteral("Live Window List"));
    setModel(&model_);
    // setItemDelegate takes no ownership; the delegate is freed as the view's child.
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The cards lie on the panel's background; the wheel scrolls the panel.
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::PointingHandCursor);
    // Resets are enough to follow, since setRows sends dataChanged only when the layout stays the
    // same. The direct call after this covers rows the model already holds.
    connect(&model_, &QAbstractItemModel::modelReset, this, &TaskbarLiveWindowView::fitHeight);
    fitHeight();
}

// Rows of 52, 53, 63 and 52 make a height of 220; an empty model makes 0. There is no frame to
// add.
void TaskbarLiveWindowView::fitHeight()
{
    int height = 0;
    for (int row = 0; row < model_.rowCount(); ++row)
        height += delegate_->rowHeight(row);
    setFixedHeight(height);
}

std::optional<int> TaskbarLiveWindowView::rowAt(const QPoint& point) const
{
    const QModelIndex index = pressableIndexAt(point);
    return index.isValid() ? std::optional(index.row()) : std::nullopt;
}

QModelIndex TaskbarLiveWindowView::pressableIndexAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    // indexAt also finds a row on its divider or in the gap below its card, as both lie inside the
    // row's rectangle, so the point is tested again.
    if (!index.isValid() || !delegate_->pressableRect(visualRect(index), index.row()).contains(point))
        return {};
    return index;
}

void TaskbarLiveWindowView::pressRow(int row)
{
    // A row number outside the list is ignored here; model_.row would throw for it.
    if (row >= 0 && row < model_.rowCount())
        pressLiveRow(context_, model_.row(row));
}

QMenu* TaskbarLiveWindowView::makeContextMenu(int row)
{
    if (row < 0 || row >= model_.rowCount())
        return nullptr;
    const auto* window = model_.row(row).windowRow();
    return window ? windowRowMenu(context_, window->window, *this) : nullptr;
}

// A press and a release on the same row press it, as a button takes them.
void TaskbarLiveWindowView::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first and makes the row under the pointer current, so a later Return or
    // Space acts on the row last clicked.
    QListView::mousePressEvent(event);
    click_.press(*event, pressableIndexAt(event->position().toPoint()));
}

void TaskbarLiveWindowView::mouseReleaseEvent(QMouseEvent* event)
{
    QListView::mouseReleaseEvent(event);
    // The row is looked up afresh at the release point, and an empty result presses nothing.
    if (const std::optional<int> clicked = click_.release(*event, pressableIndexAt(event->position().toPoint())))
        pressRow(*clicked);
}

void TaskbarLiveWindowView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (currentIndex().isValid()) {
            pressRow(currentIndex().row());
            event->accept();
            return;
        }
        // With no current row the key goes on to the base class, as do the arrow keys that move
        // the current row.
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

void TaskbarLiveWindowView::contextMenuEvent(QContextMenuEvent* event)
{
    // A menu asked for by mouse belongs to the row under the pointer; one asked for by keyboard
    // belongs to the current row, wherever the pointer is.
    const std::optional<int> row = event->reason() == QContextMenuEvent::Mouse
                                       ? rowAt(event->pos())
                                       : (currentIndex().isValid() ? std::optional(currentIndex().row()) : std::nullopt);
    QMenu* menu = row ? makeContextMenu(*row) : nullptr;
    if (!menu)
        return;
    // popup() returns while the menu is still open and the menu has no parent, so it has to delete
    // itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace tervalin::settings
