// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Views/TaskbarStripView.h"

#include "Tervalin/App/InProcessNotifications.h"
#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Taskbar/TaskbarModel.h"
#include "Tervalin/Taskbar/TaskbarStripMetrics.h"
#include "Tervalin/Taskbar/Views/TaskbarGlassBackground.h"
#include "Tervalin/Taskbar/Views/TaskbarItemRow.h"
#include "Tervalin/Taskbar/Views/TaskbarStripButtons.h"
#include "Tervalin/Taskbar/Views/TaskbarStripCellView.h"

#include "VantrelCore/Runtime/VantrelLogger.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

namespace tervalin::app {

using M = TaskbarStripMetrics;

namespace {

// The strip's background shows through the item area.
void makeTransparent(QWidget& widget)
{
    // Both roles are cleared because scroll areas and plain widgets may fill themselves with
    // either Window or Base.
    widget.setAutoFillBackground(false);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Base, Qt::transparent);
    widget.setPalette(palette);
}

} // namespace

// The sources are moved into s_, the first member declared, so the later initialisers must read s_
// and not the emptied parameter.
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
    // The row gets its size from layoutRow(), so the scroll area must not stretch it to the
    // viewport.
    itemArea_->setWidgetResizable(false);
    makeTransparent(*itemArea_);
    makeTransparent(*itemArea_->viewport());
    itemRow_ = new TaskbarItemRow(s_, buttons_);
    makeTransparent(*itemRow_);
    itemRow_->onReordered = [this] { rebuild(); };
    itemArea_->setWidget(itemRow_);
    // Needed before the first rebuild(), which lays out the three controls but recreates them only
    // when the position differs from position_, already set to the current one.
    rebuildFrame();

    // One handler serves each subscription; it ignores the published value, because rebuild()
    // reads the current state from the sources itself.
    const auto later = [this](const auto&) { scheduleRebuild(); };
    observers_.push_back(s_.model.config.subscribe(later));
    observers_.push_back(s_.model.currentWindows.subscribe(later));
    observers_.push_back(s_.model.taskbarItemOrder.subscribe(later));
    // Names and icons come from the desktop's applications.
    observers_.push_back(s_.taskbar.windowList().applications.subscribe(later));
    if (s_.editors)
        observers_.push_back(s_.editors->state().subscribe(later));
    if (s_.taskManager)
        observers_.push_back(s_.taskManager->state().subscribe(later));
    rebuild();
}

TaskbarStripView::~TaskbarStripView() = default;

void TaskbarStripView::scheduleRebuild()
{
    // Once for a burst of publications (a drop stores the order twice and
    // then the configuration), in a task of its own: the cells are never
    // rebuilt while one of them is still handling the event that changed
    // them.
    if (rebuildScheduled_)
        return;
    // Set before queueing and cleared before the rebuild, so a publication that arrives while the
    // strip is rebuilding queues another pass rather than being lost.
    rebuildScheduled_ = true;
    s_.mainQueue->async(lifetime_.guard([this] {
        rebuildScheduled_ = false;
        rebuild();
    }));
}

// Creates the start, search and clock controls anew, since the search and clock controls take
// their orientation when constructed. On the first call the pointers are null and the deletes do
// nothing.
void TaskbarStripView::rebuildFrame()
{
    delete startButton_;
    delete searchButton_;
    delete clockButton_;
    startButton_ = new TaskbarStartButton(s_.applicationIcon, this);
    searchButton_ = new TaskbarSearchButton(isVertical(), this);
    clockButton_ = new TaskbarClockButton(isVertical(), s_.clock, this);
    connect(startButton_, &QAbstractButton::clicked, this, [this] { actions_.openLauncher(); });
    // Asked each time the menu is wanted. Without a startMenu action there is no menu.
    startButton_->menu = [this] { return actions_.startMenu ? actions_.startMenu() : std::nullopt; };
    connect(searchButton_, &QAbstractButton::clicked, this, [this] { actions_.openLauncher(); });
    connect(clockButton_, &QAbstractButton::clicked, this, [this] { actions_.openTray(); });
    // Qt does not show a child added to a parent that is already visible, so controls recreated
    // after a position change need an explicit show().
    for (QWidget* control : {static_cast<QWidget*>(startButton_), static_cast<QWidget*>(searchButton_),
                             static_cast<QWidget*>(clockButton_)})
        control->show();
    // New children are stacked on top of their siblings, so the item area has to be brought back
    // above them.
    itemArea_->raise();
}

// The order matters: position and controls first, then the cells, then the width that depends on
// their number, and last the layout that uses all of these.
void TaskbarStripView::rebuild()
{
    const vantrel::core::TaskbarPosition position = s_.model.config.get().taskbar.position;
    if (position != position_) {
        // Stored before rebuildFrame() and the layout, as isVertical() reads it.
        position_ = position;
        // A drag does not survive the strip moving to another edge.
        itemRow_->resetDrag();
        rebuildFrame();
    }
    itemRow_->update(s_.taskbar.windowList().taskbarItems(), isVertical());
    // The width matters to the bottom bar alone; a side strip sizes its item area from the height
    // left over. The previous width is passed along with the new one, so the accepted width can
    // depend on both.
    if (!isVertical())
        appsContentWidth_ = M::acceptedAppsWidth(appsContentWidth_, M::rowWidth(static_cast<int>(cells().size())));
    layoutStrip();
    update();
    logIfChanged();
}

// Places the children for the current size, from rebuild() when the contents changed and from
// resizeEvent() when the size did. The literals 40, 168 and 36 are the room set aside for the
// start and search controls.
void TaskbarStripView::layoutStrip()
{
    const double w = width();
    const double h = height();
    if (!isVertical()) {
        const double area = M::appsAreaWidth(appsContentWidth_);
        // Start, search and items are centred as one group, regardless of the clock. With a width
        // of 1920, a spacing of 8 and an area of 400, the group is 624 wide: it starts at 648,
        // search at 696 and the items at 872.
        const double group = 40 + M::groupSpacing + 168 + M::groupSpacing + area;
        const double x0 = std::round((w - group) / 2);
        startButton_->move(static_cast<int>(x0), static_cast<int>((h - 40) / 2));
        searchButton_->move(static_cast<int>(x0 + 40 + M::groupSpacing), static_cast<int>((h - 36) / 2));
        // The width is rounded up so that a fractional area does not cut off part of the last
        // cell.
        itemArea_->setGeometry(static_cast<int>(x0 + 40 + M::groupSpacing + 168 + M::groupSpacing), 0,
                               static_cast<int>(std::ceil(area)), static_cast<int>(h));
        clockButton_->move(static_cast<int>(w - M::clockTrailingPadding - clockButton_->width()),
                           static_cast<int>((h - clockButton_->height()) / 2));
    } else {
        const double padding = 8;
        startButton_->move(static_cast<int>((w - 40) / 2), static_cast<int>(padding));
        const double searchY = padding + 40 + M::groupSpacing;
        searchButton_->move(static_cast<int>((w - 40) / 2), static_cast<int>(searchY));
        // Kept in a member because paintEvent draws the divider. With a spacing of 8, search
        // starts at 56, the divider runs at 56 + 36 + 8 = 100 and the items begin at 109.
        dividerY_ = searchY + 36 + M::groupSpacing;
        const double itemsY = dividerY_ + 1 + M::groupSpacing;
        const double clockY = h - padding - clockButton_->height();
        clockButton_->move(static_cast<int>((w - clockButton_->width()) / 2), static_cast<int>(clockY));
        // The items get what is left between the divider and the clock; on a strip too short for
        // that, the height stops at 0 instead of turning negative.
        itemArea_->setGeometry(static_cast<int>((w - M::sideItemColumnWidth) / 2), static_cast<int>(itemsY),
                               static_cast<int>(M::sideItemColumnWidth),
                               static_cast<int>(std::max(clockY - M::groupSpacing - itemsY, 0.0)));
    }
    // Comes after both branches, since it needs the item area's new height.
    itemRow_->layoutRow(itemArea_->height());
}

// The row holds the cells and the drag; this and the next accessors just pass its answers on.
std::vector<TaskbarStripCellView*> TaskbarStripView::cells() const { return itemRow_->cells(); }

TaskbarStripCellView* TaskbarStripView::cell(const std::string& itemID) const { return itemRow_->cell(itemID); }

TaskbarStripCellView* TaskbarStripView::editorCell() const { return itemRow_->editorCell(); }

TaskbarStripCellView* TaskbarStripView::taskManagerCell() const { return itemRow_->taskManagerCell(); }

const TaskbarItemDrag& TaskbarStripView::drag() const { return itemRow_->drag(); }

double TaskbarStripView::drawnOffset(const std::string& itemID) const { return itemRow_->drawnOffset(itemID); }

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
    // Multiplies the colour's own alpha, so a primary colour that is already translucent ends up
    // at 12% of that, not at a flat 12%.
    line.setAlphaF(static_cast<float>(line.alphaF() * 0.12));
    constexpr double thickness = 0.8;
    // The line lies on the inner edge: the top of a bottom bar, the right side of a left column,
    // the left side of a right column.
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
    // Uses the y that layoutStrip() stored, so the divider follows the last layout.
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

// Joins the cells in strip order, for example: "Notes" (Draft) [2], "Mail" (Inbox). The count in
// brackets appears only when the cell has one.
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

// Rebuilds are frequent, so a line is written only when the text differs from the last one.
// description() is not empty even without cells, while loggedDescription_ starts empty, so the
// first rebuild does log.
void TaskbarStripView::logIfChanged()
{
    std::string now = description();
    if (now == loggedDescription_)
        return;
    loggedDescription_ = std::move(now);
    vantrel::core::VantrelLogger::app().info("Taskbar strip " + displayID_ + " shows: " + loggedDescription_);
}

} // namespace tervalin::app
