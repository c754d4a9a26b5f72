// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Views/TaskbarItemRow.h"

#include "Tervalin/Taskbar/TaskbarModel.h"
#include "Tervalin/Taskbar/TaskbarStripMetrics.h"
#include "Tervalin/Taskbar/Views/TaskbarAppIcons.h"
#include "Tervalin/Taskbar/Views/TaskbarStripCellView.h"

#include "VantrelDesign/SpringCurve.h"

#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tervalin::app {

using M = TaskbarStripMetrics;

namespace {

// The spring that moves the other items aside: a response of 0.28 s and a
// damping fraction of 0.85.
constexpr double springResponse = 0.28;
// Below 1, so an item runs slightly past its place before it settles.
constexpr double springDamping = 0.85;

// Turns response and damping fraction into mass, stiffness and damping: with mass 1, (2π / 0.28)²
// is about 503.6 and 4π × 0.85 / 0.28 about 38.1. Built on first use and then shared by all the
// cells.
const vantrel::design::SpringCurve& itemSpring()
{
    static const vantrel::design::SpringCurve spring{
        1, std::pow(2 * std::numbers::pi / springResponse, 2), 4 * std::numbers::pi * springDamping / springResponse};
    return spring;
}

// In seconds. Kept after the first call, since the easing asks for it on each frame.
double springSettling()
{
    static const double settling = itemSpring().settlingTime();
    return settling;
}

// Lands exactly on the target at the end, where the spring has settled.
qreal springEasing(qreal progress)
{
    // The animation lasts exactly the settling time, so progress times that time is the number of
    // seconds since the start, which is what the curve takes.
    return progress >= 1 ? 1.0 : itemSpring().position(progress * springSettling());
}

} // namespace

TaskbarItemRow::TaskbarItemRow(TaskbarStripViewSources& sources, TaskbarItemButtons& buttons, QWidget* parent)
    : QWidget(parent), sources_(sources), buttons_(buttons)
{
}

TaskbarItemRow::~TaskbarItemRow()
{
    // The buttons that leave with the strip end their hovers.
    for (const ItemCell& cell : items_) {
        if (cell.item.kind == TaskbarItem::Kind::group)
            buttons_.groupDisappeared(cell.item.group);
    }
}

// Offsets are set without animation, for the cells' new indexes. Nothing is placed here: the row's
// size and the cells' positions follow with the next layoutRow().
void TaskbarItemRow::update(const std::vector<TaskbarItem>& items, bool vertical)
{
    vertical_ = vertical;
    updateItemCells(items);
    updateExtraCells();
    moveOthers(false);
}

void TaskbarItemRow::resetDrag()
{
    // The drag goes first, so that moveOthers() finds no dragged cell and brings each one back to
    // normal scale.
    drag_.reset();
    moveOthers(false);
    layoutRow();
}

// Matches new items to old cells by item id. From A, B, C to C, A, D, the cells of C and A move
// over with their offsets and springs, D gets a new one and B's is retired.
void TaskbarItemRow::updateItemCells(const std::vector<TaskbarItem>& items)
{
    std::vector<ItemCell> updated;
    updated.reserve(items.size());
    for (const TaskbarItem& item : items) {
        const std::string id = item.id();
        const auto existing = std::find_if(items_.begin(), items_.end(),
                                           [&](const ItemCell& cell) { return cell.view != nullptr && cell.item.id() == id; });
        ItemCell cell;
        if (existing != items_.end()) {
            cell = *existing;
            // Marks the cell as taken: the loop below retires only those that still have a view,
            // and a second item with the same id gets a cell of its own.
            existing->view = nullptr;
        } else {
            cell.view = new TaskbarStripCellView(sources_.mainQueue, this);
            cell.view->setRectangularHitShape(true);
            cell.view->show();
        }
        // The same id may come with changed contents, so the kept cell takes the new item.
        cell.item = item;
        updated.push_back(cell);
    }
    for (ItemCell& gone : items_) {
        if (gone.view == nullptr)
            continue;
        if (gone.item.kind == TaskbarItem::Kind::group)
            buttons_.groupDisappeared(gone.item.group);
        // The view lives until the event loop deletes it, and its spring with it; stopped, the
        // spring asks for no more layouts meanwhile.
        if (gone.spring != nullptr)
            gone.spring->stop();
        // Later: the button may be the one whose event is being handled.
        gone.view->hide();
        gone.view->deleteLater();
    }
    items_ = std::move(updated);
    // Kept cells are bound again too, since their callbacks hold copies of the previous item.
    for (ItemCell& cell : items_)
        bindItemCell(cell);
}

// The callbacks capture copies of the bundle id, the group or the key, never the cell itself:
// `items_` is replaced at each update, which would leave a reference to it dangling.
void TaskbarItemRow::bindItemCell(ItemCell& cell)
{
    TaskbarStripCellView& view = *cell.view;
    const TaskbarItem& item = cell.item;
    const TaskbarCellContent content =
        item.kind == TaskbarItem::Kind::pinned ? buttons_.pinnedCell(item.pinnedBundleID) : buttons_.groupCell(item.group);
    view.setContent(content, sources_.icons.icon(content.icon));
    if (item.kind == TaskbarItem::Kind::pinned) {
        const std::string bundleID = item.pinnedBundleID;
        view.onHoverEntered = [this, bundleID] { buttons_.pinnedHoverEntered(bundleID); };
        view.menu = [this, bundleID] { return std::optional<platform::Menu>(buttons_.pinnedMenu(bundleID)); };
    } else {
        const TaskbarWindowGroup group = item.group;
        view.onHoverEntered = [this, group] { buttons_.groupHoverEntered(group); };
        view.menu = [this, group] { return buttons_.groupMenu(group); };
    }
    // A drag is reported by key, not by index, because the index may change while the drag goes
    // on.
    const std::string key = item.orderKey();
    view.onDragChanged = [this, key](QPointF travel) { dragChanged(key, travel); };
    view.onDragEnded = [this, key] { dragEnded(key); };
}

// Makes, refreshes or removes each extra cell by whether its source gives content now. A source
// that is not there leaves its cell pointer null.
void TaskbarItemRow::updateExtraCells()
{
    const auto place = [this](TaskbarStripCellView*& view, std::optional<TaskbarCellContent> content) {
        if (!content) {
            if (view != nullptr) {
                view->hide();
                view->deleteLater();
                // cells() leaves out a null pointer, and the next content builds a new view.
                view = nullptr;
            }
            return;
        }
        if (view == nullptr) {
            view = new TaskbarStripCellView(sources_.mainQueue, this);
            view->show();
        }
        // Fetched before the call, because the content that names the icon is moved away in it.
        const QImage icon = sources_.icons.icon(content->icon);
        view->setContent(std::move(*content), icon);
    };
    if (sources_.editors)
        place(editorCell_, app::screenshotEditorCell(sources_.editors->state().get(), *sources_.editors));
    if (sources_.taskManager) {
        place(taskManagerCell_, app::taskManagerCell(sources_.taskManager->state().get(), *sources_.taskManager));
        if (taskManagerCell_ != nullptr) {
            // Reads the state when the menu opens, so the menu is not as old as the last update.
            taskManagerCell_->menu = [this] {
                return std::optional<platform::Menu>(taskManagerMenu(sources_.taskManager->state().get(), *sources_.taskManager));
            };
        }
    }
}

// Items come first, in the order of `items_`, then the extras. layoutRow() relies on this: an
// index below items_.size() is the same item in both lists.
std::vector<TaskbarStripCellView*> TaskbarItemRow::cells() const
{
    std::vector<TaskbarStripCellView*> all;
    for (const ItemCell& cell : items_)
        all.push_back(cell.view);
    for (TaskbarStripCellView* extra : {editorCell_, taskManagerCell_}) {
        if (extra != nullptr)
            all.push_back(extra);
    }
    return all;
}

TaskbarStripCellView* TaskbarItemRow::cell(const std::string& itemID) const
{
    for (const ItemCell& cell : items_) {
        if (cell.item.id() == itemID)
            return cell.view;
    }
    return nullptr;
}

// The dragged cell goes by the pointer's travel, the others by their own offset, as in
// layoutRow(). An unknown id gives 0.
double TaskbarItemRow::drawnOffset(const std::string& itemID) const
{
    for (const ItemCell& cell : items_) {
        if (cell.item.id() == itemID)
            return drag_.isDragged(cell.item.orderKey()) ? drag_.translation() : cell.offset;
    }
    return 0;
}

int TaskbarItemRow::indexOf(const std::string& orderKey) const
{
    for (std::size_t index = 0; index < items_.size(); ++index) {
        if (items_[index].item.orderKey() == orderKey)
            return static_cast<int>(index);
    }
    return -1;
}

void TaskbarItemRow::dragChanged(const std::string& orderKey, QPointF travel)
{
    const int index = indexOf(orderKey);
    // The dragged item may have left the strip since the press.
    if (index < 0)
        return;
    const bool moved =
        drag_.update(orderKey, travel.x(), travel.y(), index, vertical_, static_cast<int>(items_.size()));
    if (moved)
        moveOthers(true);
    // Runs even when no item has to step aside, since the dragged cell follows the pointer on each
    // change.
    layoutRow();
}

// Finds out whether the drop changed anything by comparing the order keys from before with the
// model's afterwards: A, B, C against B, A, C is a new order.
void TaskbarItemRow::dragEnded(const std::string& orderKey)
{
    std::vector<std::string> before;
    for (const ItemCell& cell : items_)
        before.push_back(cell.item.orderKey());
    drag_.finish(orderKey, sources_.taskbar.windowList());
    // The model holds the new order now: the dropped item is drawn at its
    // new place at once, and the items it passed are already where they
    // belong.
    const std::vector<TaskbarItem> items = sources_.taskbar.windowList().taskbarItems();
    std::vector<std::string> after;
    for (const TaskbarItem& item : items)
        after.push_back(item.orderKey());
    if (after != before) {
        for (ItemCell& cell : items_) {
            if (cell.spring != nullptr)
                cell.spring->stop();
            // The new order already includes the step aside: B, drawn one place back at index 1,
            // belongs at index 0 with no offset. Keeping the offset would shift it twice.
            cell.offset = 0;
        }
        if (onReordered)
            onReordered();
        return;
    }
    // The order stayed. Items that stepped aside spring back, while the dropped cell returns to
    // the offset it kept, which moveOthers() does not touch during a drag.
    moveOthers(true);
    layoutRow();
}

// Gives each cell except the dragged one the offset the drag asks for at its index, at once or on
// its spring. The dragged cell only changes scale.
void TaskbarItemRow::moveOthers(bool animated)
{
    for (std::size_t index = 0; index < items_.size(); ++index) {
        ItemCell& cell = items_[index];
        const bool dragged = drag_.isDragged(cell.item.orderKey());
        cell.view->setScale(dragged ? TaskbarStripCellView::draggedScale : 1.0);
        if (dragged)
            continue;
        const double target = drag_.offset(static_cast<int>(index), vertical_);
        if (!animated) {
            if (cell.spring != nullptr)
                cell.spring->stop();
            cell.offset = target;
            continue;
        }
        // A running spring may pass the target's value on its way elsewhere, so an equal offset
        // counts as arrived only when the spring is at rest.
        if (cell.offset == target && (cell.spring == nullptr || cell.spring->state() != QAbstractAnimation::Running))
            continue;
        if (cell.spring == nullptr) {
            // A child of the view, so it is deleted with its cell.
            cell.spring = new QVariantAnimation(cell.view);
            QEasingCurve curve;
            curve.setCustomType(&springEasing);
            cell.spring->setEasingCurve(curve);
            cell.spring->setDuration(static_cast<int>(std::lround(springSettling() * 1000)));
            // Looks the cell up by its view on each frame, because updates move the ItemCells to a
            // new vector while the spring and the view stay.
            connect(cell.spring, &QVariantAnimation::valueChanged, this,
                    [this, view = cell.view](const QVariant& value) {
                        for (ItemCell& moving : items_) {
                            if (moving.view == view)
                                moving.offset = value.toDouble();
                        }
                        layoutRow();
                    });
        }
        // Starts from where the cell is drawn now, so a change of direction does not jump: a cell
        // at 20 on its way to 40 and sent back to 0 runs from 20 to 0.
        cell.spring->stop();
        cell.spring->setStartValue(cell.offset);
        cell.spring->setEndValue(target);
        cell.spring->start();
    }
}

void TaskbarItemRow::layoutRow(int thickness)
{
    // Kept for the layouts that drags and springs ask for, which have no thickness to give. Only a
    // bottom strip uses it; a side column has its own fixed width.
    rowThickness_ = thickness;
    layoutRow();
}

void TaskbarItemRow::layoutRow()
{
    const std::vector<TaskbarStripCellView*> all = cells();
    const int count = static_cast<int>(all.size());
    const double pitch = TaskbarItemDrag::pitch(vertical_);
    if (!vertical_) {
        resize(static_cast<int>(std::ceil(M::rowWidth(count))), rowThickness_);
    } else {
        // Three cells take three heights, two gaps and the padding at both ends. With no cells the
        // general formula would count minus one gap, hence the separate case.
        const double natural = count == 0 ? 2 * M::itemRowPadding
                                          : count * M::cellHeight + (count - 1) * M::itemSpacing + 2 * M::itemRowPadding;
        resize(static_cast<int>(M::sideItemColumnWidth), static_cast<int>(std::ceil(natural)));
    }
    for (int index = 0; index < count; ++index) {
        // Extra cells keep 0: they neither drag nor step aside.
        double offset = 0;
        if (index < static_cast<int>(items_.size())) {
            const ItemCell& cell = items_[static_cast<std::size_t>(index)];
            offset = drag_.isDragged(cell.item.orderKey()) ? drag_.translation() : cell.offset;
        }
        const double along = M::itemRowPadding + index * pitch + offset;
        TaskbarStripCellView* view = all[static_cast<std::size_t>(index)];
        if (!vertical_)
            view->move(static_cast<int>(std::lround(along)), (height() - TaskbarStripCellView::height) / 2);
        else
            view->move((width() - TaskbarStripCellView::width) / 2, static_cast<int>(std::lround(along)));
    }
    // Repeated at each layout, since a view created during the drag would otherwise lie above the
    // dragged one.
    if (drag_.draggingKey()) {
        if (const int index = indexOf(*drag_.draggingKey()); index >= 0)
            items_[static_cast<std::size_t>(index)].view->raise();
    }
}

} // namespace tervalin::app
