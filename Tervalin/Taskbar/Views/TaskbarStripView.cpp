#include "Tervalin/Taskbar/Views/TaskbarStripView.h"

#include "Tervalin/App/Shell/VantrelApp.h"
#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Taskbar/TaskbarModel.h"
#include "Tervalin/Taskbar/TaskbarStripMetrics.h"
#include "Tervalin/Taskbar/Views/TaskbarAppIcons.h"
#include "Tervalin/Taskbar/Views/TaskbarGlassBackground.h"
#include "Tervalin/Taskbar/Views/TaskbarStripButtons.h"
#include "Tervalin/Taskbar/Views/TaskbarStripCellView.h"

#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelDesign/SpringCurve.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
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
constexpr double springDamping = 0.85;

const vantrel::design::SpringCurve& itemSpring()
{
    static const vantrel::design::SpringCurve spring{
        1, std::pow(2 * std::numbers::pi / springResponse, 2), 4 * std::numbers::pi * springDamping / springResponse};
    return spring;
}

double springSettling()
{
    static const double settling = itemSpring().settlingTime();
    return settling;
}

// Lands exactly on the target at the end, where the spring has settled.
qreal springEasing(qreal progress)
{
    return progress >= 1 ? 1.0 : itemSpring().position(progress * springSettling());
}

// The strip's background shows through the item area.
void makeTransparent(QWidget& widget)
{
    widget.setAutoFillBackground(false);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Base, Qt::transparent);
    widget.setPalette(palette);
}

} // namespace

TaskbarStripView::TaskbarStripView(TaskbarStripViewSources sources, StripPanelActions actions,
                                   std::string displayID, QWidget* parent)
    : QWidget(parent), s_(std::move(sources)), actions_(std::move(actions)), displayID_(std::move(displayID)),
      buttons_(s_.model, s_.taskbar), position_(s_.model.config.get().taskbar.position),
      appsContentWidth_(M::initialAppsWidth)
{
    setAttribute(Qt::WA_Hover);
    itemArea_ = new QScrollArea(this);
    itemArea_->setFrameShape(QFrame::NoFrame);
    itemArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    itemArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    itemArea_->setWidgetResizable(false);
    makeTransparent(*itemArea_);
    makeTransparent(*itemArea_->viewport());
    itemRow_ = new QWidget;
    makeTransparent(*itemRow_);
    itemArea_->setWidget(itemRow_);
    rebuildFrame();

    const auto later = [this](const auto&) { scheduleRebuild(); };
    observers_.push_back(s_.model.config.subscribe(later));
    observers_.push_back(s_.model.currentWindows.subscribe(later));
    observers_.push_back(s_.model.taskbarItemOrder.subscribe(later));
    if (s_.editors)
        observers_.push_back(s_.editors->state().subscribe(later));
    if (s_.taskManager)
        observers_.push_back(s_.taskManager->state().subscribe(later));
    rebuild();
}

TaskbarStripView::~TaskbarStripView()
{
    // The buttons that leave with the strip end their hovers.
    for (const ItemCell& cell : items_) {
        if (cell.item.kind == TaskbarItem::Kind::group)
            buttons_.groupDisappeared(cell.item.group);
    }
}

void TaskbarStripView::scheduleRebuild()
{
    // The model speaks before it stores the new value: the strip reads it
    // in a task of its own, once for a burst of publications.
    if (rebuildScheduled_)
        return;
    rebuildScheduled_ = true;
    s_.mainQueue->async([this, alive = std::weak_ptr<int>(lifetime_)] {
        if (!alive.lock())
            return;
        rebuildScheduled_ = false;
        rebuild();
    });
}

void TaskbarStripView::rebuildFrame()
{
    delete startButton_;
    delete searchButton_;
    delete clockButton_;
    startButton_ = new TaskbarStartButton(s_.applicationIcon, this);
    searchButton_ = new TaskbarSearchButton(isVertical(), this);
    clockButton_ = new TaskbarClockButton(isVertical(), s_.clock, this);
    connect(startButton_, &QAbstractButton::clicked, this, [this] { actions_.openLauncher(); });
    connect(searchButton_, &QAbstractButton::clicked, this, [this] { actions_.openLauncher(); });
    connect(clockButton_, &QAbstractButton::clicked, this, [this] { actions_.openTray(); });
    for (QWidget* control : {static_cast<QWidget*>(startButton_), static_cast<QWidget*>(searchButton_),
                             static_cast<QWidget*>(clockButton_)})
        control->show();
    itemArea_->raise();
}

void TaskbarStripView::rebuild()
{
    const vantrel::core::TaskbarPosition position = s_.model.config.get().taskbar.position;
    if (position != position_) {
        position_ = position;
        // A drag does not survive the strip moving to another edge.
        drag_.reset();
        rebuildFrame();
    }
    updateItemCells(s_.taskbar.windowList().taskbarItems());
    updateExtraCells();
    if (!isVertical())
        appsContentWidth_ = M::acceptedAppsWidth(appsContentWidth_, M::rowWidth(static_cast<int>(cells().size())));
    moveOthers(false);
    layoutStrip();
    update();
    logIfChanged();
}

void TaskbarStripView::updateItemCells(const std::vector<TaskbarItem>& items)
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
            existing->view = nullptr;
        } else {
            cell.view = new TaskbarStripCellView(s_.mainQueue, itemRow_);
            cell.view->setRectangularHitShape(true);
            cell.view->show();
        }
        cell.item = item;
        updated.push_back(cell);
    }
    for (ItemCell& gone : items_) {
        if (gone.view == nullptr)
            continue;
        if (gone.item.kind == TaskbarItem::Kind::group)
            buttons_.groupDisappeared(gone.item.group);
        if (gone.spring != nullptr)
            gone.spring->stop();
        // Later: the button may be the one whose event is being handled.
        gone.view->hide();
        gone.view->deleteLater();
    }
    items_ = std::move(updated);
    for (ItemCell& cell : items_)
        bindItemCell(cell);
}

void TaskbarStripView::bindItemCell(ItemCell& cell)
{
    TaskbarStripCellView& view = *cell.view;
    const TaskbarItem& item = cell.item;
    const TaskbarCellContent content =
        item.kind == TaskbarItem::Kind::pinned ? buttons_.pinnedCell(item.pinnedBundleID) : buttons_.groupCell(item.group);
    view.setContent(content, s_.icons.icon(content.icon));
    if (item.kind == TaskbarItem::Kind::pinned) {
        const std::string bundleID = item.pinnedBundleID;
        view.onHoverEntered = [this, bundleID] { buttons_.pinnedHoverEntered(bundleID); };
        view.menu = [this, bundleID] { return std::optional<platform::Menu>(buttons_.pinnedMenu(bundleID)); };
    } else {
        const TaskbarWindowGroup group = item.group;
        view.onHoverEntered = [this, group] { buttons_.groupHoverEntered(group); };
        view.menu = [this, group] { return buttons_.groupMenu(group); };
    }
    const std::string key = item.orderKey();
    view.onDragChanged = [this, key](QPointF travel) { dragChanged(key, travel); };
    view.onDragEnded = [this, key] { dragEnded(key); };
}

void TaskbarStripView::updateExtraCells()
{
    const auto place = [this](TaskbarStripCellView*& view, std::optional<TaskbarCellContent> content) {
        if (!content) {
            if (view != nullptr) {
                view->hide();
                view->deleteLater();
                view = nullptr;
            }
            return;
        }
        if (view == nullptr) {
            view = new TaskbarStripCellView(s_.mainQueue, itemRow_);
            view->show();
        }
        const QImage icon = s_.icons.icon(content->icon);
        view->setContent(std::move(*content), icon);
    };
    if (s_.editors)
        place(editorCell_, app::screenshotEditorCell(s_.editors->state().get(), *s_.editors));
    if (s_.taskManager) {
        place(taskManagerCell_, app::taskManagerCell(s_.taskManager->state().get(), *s_.taskManager));
        if (taskManagerCell_ != nullptr) {
            taskManagerCell_->menu = [this] {
                return std::optional<platform::Menu>(taskManagerMenu(s_.taskManager->state().get(), *s_.taskManager));
            };
        }
    }
}

std::vector<TaskbarStripCellView*> TaskbarStripView::cells() const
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

TaskbarStripCellView* TaskbarStripView::cell(const std::string& itemID) const
{
    for (const ItemCell& cell : items_) {
        if (cell.item.id() == itemID)
            return cell.view;
    }
    return nullptr;
}

double TaskbarStripView::drawnOffset(const std::string& itemID) const
{
    for (const ItemCell& cell : items_) {
        if (cell.item.id() == itemID)
            return drag_.isDragged(cell.item.orderKey()) ? drag_.translation() : cell.offset;
    }
    return 0;
}

int TaskbarStripView::indexOf(const std::string& orderKey) const
{
    for (std::size_t index = 0; index < items_.size(); ++index) {
        if (items_[index].item.orderKey() == orderKey)
            return static_cast<int>(index);
    }
    return -1;
}

void TaskbarStripView::dragChanged(const std::string& orderKey, QPointF travel)
{
    const int index = indexOf(orderKey);
    if (index < 0)
        return;
    const bool moved =
        drag_.update(orderKey, travel.x(), travel.y(), index, isVertical(), static_cast<int>(items_.size()));
    if (moved)
        moveOthers(true);
    layoutRow();
}

void TaskbarStripView::dragEnded(const std::string& orderKey)
{
    std::vector<std::string> before;
    for (const ItemCell& cell : items_)
        before.push_back(cell.item.orderKey());
    drag_.finish(orderKey, s_.taskbar.windowList());
    // The model holds the new order now: the dropped item is drawn at its
    // new place at once, and the items it passed are already where they
    // belong.
    const std::vector<TaskbarItem> items = s_.taskbar.windowList().taskbarItems();
    std::vector<std::string> after;
    for (const TaskbarItem& item : items)
        after.push_back(item.orderKey());
    if (after != before) {
        for (ItemCell& cell : items_) {
            if (cell.spring != nullptr)
                cell.spring->stop();
            cell.offset = 0;
        }
        rebuild();
        return;
    }
    moveOthers(true);
    layoutRow();
}

void TaskbarStripView::moveOthers(bool animated)
{
    for (std::size_t index = 0; index < items_.size(); ++index) {
        ItemCell& cell = items_[index];
        const bool dragged = drag_.isDragged(cell.item.orderKey());
        cell.view->setScale(dragged ? TaskbarStripCellView::draggedScale : 1.0);
        if (dragged)
            continue;
        const double target = drag_.offset(static_cast<int>(index), isVertical());
        if (!animated) {
            if (cell.spring != nullptr)
                cell.spring->stop();
            cell.offset = target;
            continue;
        }
        if (cell.offset == target && (cell.spring == nullptr || cell.spring->state() != QAbstractAnimation::Running))
            continue;
        if (cell.spring == nullptr) {
            cell.spring = new QVariantAnimation(cell.view);
            QEasingCurve curve;
            curve.setCustomType(&springEasing);
            cell.spring->setEasingCurve(curve);
            cell.spring->setDuration(static_cast<int>(std::lround(springSettling() * 1000)));
            connect(cell.spring, &QVariantAnimation::valueChanged, this,
                    [this, view = cell.view](const QVariant& value) {
                        for (ItemCell& moving : items_) {
                            if (moving.view == view)
                                moving.offset = value.toDouble();
                        }
                        layoutRow();
                    });
        }
        cell.spring->stop();
        cell.spring->setStartValue(cell.offset);
        cell.spring->setEndValue(target);
        cell.spring->start();
    }
}

void TaskbarStripView::layoutStrip()
{
    const double w = width();
    const double h = height();
    if (!isVertical()) {
        const double area = M::appsAreaWidth(appsContentWidth_);
        const double group = 40 + M::groupSpacing + 168 + M::groupSpacing + area;
        const double x0 = std::round((w - group) / 2);
        startButton_->move(static_cast<int>(x0), static_cast<int>((h - 40) / 2));
        searchButton_->move(static_cast<int>(x0 + 40 + M::groupSpacing), static_cast<int>((h - 36) / 2));
        itemArea_->setGeometry(static_cast<int>(x0 + 40 + M::groupSpacing + 168 + M::groupSpacing), 0,
                               static_cast<int>(std::ceil(area)), static_cast<int>(h));
        clockButton_->move(static_cast<int>(w - M::clockTrailingPadding - clockButton_->width()),
                           static_cast<int>((h - clockButton_->height()) / 2));
    } else {
        const double padding = 8;
        startButton_->move(static_cast<int>((w - 40) / 2), static_cast<int>(padding));
        const double searchY = padding + 40 + M::groupSpacing;
        searchButton_->move(static_cast<int>((w - 40) / 2), static_cast<int>(searchY));
        dividerY_ = searchY + 36 + M::groupSpacing;
        const double itemsY = dividerY_ + 1 + M::groupSpacing;
        const double clockY = h - padding - clockButton_->height();
        clockButton_->move(static_cast<int>((w - clockButton_->width()) / 2), static_cast<int>(clockY));
        itemArea_->setGeometry(static_cast<int>((w - M::sideItemColumnWidth) / 2), static_cast<int>(itemsY),
                               static_cast<int>(M::sideItemColumnWidth),
                               static_cast<int>(std::max(clockY - M::groupSpacing - itemsY, 0.0)));
    }
    layoutRow();
}

void TaskbarStripView::layoutRow()
{
    const std::vector<TaskbarStripCellView*> all = cells();
    const int count = static_cast<int>(all.size());
    const double pitch = TaskbarItemDrag::pitch(isVertical());
    if (!isVertical()) {
        itemRow_->resize(static_cast<int>(std::ceil(M::rowWidth(count))), itemArea_->height());
    } else {
        const double natural = count == 0 ? 2 * M::itemRowPadding
                                          : count * M::cellHeight + (count - 1) * M::itemSpacing + 2 * M::itemRowPadding;
        itemRow_->resize(static_cast<int>(M::sideItemColumnWidth), static_cast<int>(std::ceil(natural)));
    }
    for (int index = 0; index < count; ++index) {
        double offset = 0;
        if (index < static_cast<int>(items_.size())) {
            const ItemCell& cell = items_[static_cast<std::size_t>(index)];
            offset = drag_.isDragged(cell.item.orderKey()) ? drag_.translation() : cell.offset;
        }
        const double along = M::itemRowPadding + index * pitch + offset;
        TaskbarStripCellView* view = all[static_cast<std::size_t>(index)];
        if (!isVertical())
            view->move(static_cast<int>(std::lround(along)), (itemRow_->height() - TaskbarStripCellView::height) / 2);
        else
            view->move((itemRow_->width() - TaskbarStripCellView::width) / 2, static_cast<int>(std::lround(along)));
    }
    if (drag_.draggingKey()) {
        if (const int index = indexOf(*drag_.draggingKey()); index >= 0)
            items_[static_cast<std::size_t>(index)].view->raise();
    }
}

void TaskbarStripView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutStrip();
}

void TaskbarStripView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const auto appearance = vantrel::design::appearanceOf(*this);
    const QRectF bounds = rect();
    paintTaskbarGlass(painter, bounds, s_.model.config.get().taskbar, appearance);

    QColor line = vantrel::design::semanticColor(vantrel::design::SemanticStyle::primary, appearance);
    line.setAlphaF(static_cast<float>(line.alphaF() * 0.12));
    constexpr double thickness = 0.8;
    switch (position_) {
    case vantrel::core::TaskbarPosition::bottom:
        painter.fillRect(QRectF(0, 0, bounds.width(), thickness), line);
        break;
    case vantrel::core::TaskbarPosition::left:
        painter.fillRect(QRectF(bounds.width() - thickness, 0, thickness, bounds.height()), line);
        break;
    case vantrel::core::TaskbarPosition::right:
        painter.fillRect(QRectF(0, 0, thickness, bounds.height()), line);
        break;
    }
    if (isVertical())
        painter.fillRect(QRectF(10, dividerY_, bounds.width() - 20, 1), line);
}

void TaskbarStripView::mousePressEvent(QMouseEvent* event)
{
    // Only presses no control took arrive here: the bare strip.
    pressedOnBackground_ = event->button() == Qt::LeftButton;
}

void TaskbarStripView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressedOnBackground_ || event->button() != Qt::LeftButton)
        return;
    pressedOnBackground_ = false;
    s_.notificationCenter.post(taskbarBlankClickedNotification);
}

std::string TaskbarStripView::description() const
{
    std::string text;
    for (const TaskbarStripCellView* view : cells()) {
        const TaskbarCellContent& content = view->content();
        if (!text.empty())
            text += ", ";
        text += "\"" + content.title + "\" (" + content.subtitle + ")";
        if (content.count)
            text += " [" + std::to_string(*content.count) + "]";
    }
    return text.empty() ? "nothing" : text;
}

void TaskbarStripView::logIfChanged()
{
    std::string now = description();
    if (now == loggedDescription_)
        return;
    loggedDescription_ = std::move(now);
    vantrel::core::VantrelLogger::app().info("Taskbar strip " + displayID_ + " shows: " + loggedDescription_);
}

} // namespace tervalin::app
