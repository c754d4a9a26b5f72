// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/TaskbarItemButtons.h"
#include "Tervalin/Taskbar/TaskbarItemDrag.h"
#include "Tervalin/Taskbar/TaskbarItems.h"
#include "Tervalin/Taskbar/Views/TaskbarStripView.h"

#include <QPointF>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QVariantAnimation;

namespace tervalin::app {

class TaskbarStripCellView;

// The strip's row of buttons: one cell per taskbar item, then the editor
// and task-manager cells while they show, 6 pt apart, along the strip. An
// item dragged along the row follows the pointer, drawn larger and on top,
// while the items it passes step one place aside on a spring; the drop
// hands the new order to the model. Cells are kept across updates by their
// item, so a press survives the strip being rebuilt. Main thread only.
class TaskbarItemRow : public QWidget {
    Q_OBJECT

public:
    // Both outlive the row.
    TaskbarItemRow(TaskbarStripViewSources& sources, TaskbarItemButtons& buttons, QWidget* parent = nullptr);
    ~TaskbarItemRow() override;

    // The items in the strip's order, along a side strip or a bottom one.
    void update(const std::vector<TaskbarItem>& items, bool vertical);
    // Ends a drag without a new order (the strip moved to another edge).
    void resetDrag();
    // Sizes the row to its cells, across the strip `thickness` thick, and
    // places them.
    void layoutRow(int thickness);

    std::vector<TaskbarStripCellView*> cells() const;
    TaskbarStripCellView* cell(const std::string& itemID) const;
    TaskbarStripCellView* editorCell() const { return editorCell_; }
    TaskbarStripCellView* taskManagerCell() const { return taskManagerCell_; }
    const TaskbarItemDrag& drag() const { return drag_; }
    double drawnOffset(const std::string& itemID) const;

    // The drop changed the model's order: the strip reads its items again.
    std::function<void()> onReordered;

private:
    struct ItemCell {
        TaskbarItem item;
        TaskbarStripCellView* view = nullptr;
        double offset = 0;
        QVariantAnimation* spring = nullptr;
    };

    void updateItemCells(const std::vector<TaskbarItem>& items);
    void updateExtraCells();
    void bindItemCell(ItemCell& cell);
    void layoutRow();
    void dragChanged(const std::string& orderKey, QPointF travel);
    void dragEnded(const std::string& orderKey);
    void moveOthers(bool animated);
    int indexOf(const std::string& orderKey) const;

    TaskbarStripViewSources& sources_;
    TaskbarItemButtons& buttons_;
    TaskbarItemDrag drag_;
    bool vertical_ = false;
    int rowThickness_ = 0;
    std::vector<ItemCell> items_;
    TaskbarStripCellView* editorCell_ = nullptr;
    TaskbarStripCellView* taskManagerCell_ = nullptr;
};

} // namespace tervalin::app
