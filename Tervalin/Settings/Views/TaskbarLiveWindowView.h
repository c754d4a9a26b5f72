// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/Views/TaskbarSettingsRows.h"
#include "VantrelDesign/ListItemClick.h"

#include <QListView>

#include <optional>

namespace tervalin::settings {

class TaskbarLiveRowDelegate;
class TaskbarLiveWindowModel;

// The live window list's rows in one view, as tall as its rows so that the
// panel around it scrolls. A row acts as a button: a click, or Return or
// Space on the current row, presses it; a window row's context menu closes
// the window or pins or unpins its application.
class TaskbarLiveWindowView : public QListView {
    Q_OBJECT

public:
    TaskbarLiveWindowView(TaskbarRowContext context, TaskbarLiveWindowModel& model, QWidget* parent = nullptr);

    void pressRow(int row);
    // The context menu of a window row, without a parent (the caller owns
    // it); none for a group row.
    QMenu* makeContextMenu(int row);
    // The row whose pressable part lies under `point` (viewport coordinates).
    std::optional<int> rowAt(const QPoint& point) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void fitHeight();
    // The index of the row whose pressable part lies under `point`; an
    // invalid one off every row's pressable part.
    QModelIndex pressableIndexAt(const QPoint& point) const;

    TaskbarRowContext context_;
    TaskbarLiveWindowModel& model_;
    TaskbarLiveRowDelegate* delegate_;
    vantrel::design::ListItemClick click_;
};

} // namespace tervalin::settings
