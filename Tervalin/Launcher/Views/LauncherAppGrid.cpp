// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/Views/LauncherAppGrid.h"

#include "Tervalin/Launcher/StartLauncherPinning.h"
#include "Tervalin/Launcher/Views/LauncherIcons.h"
#include "Tervalin/Launcher/Views/LauncherTileDelegate.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

namespace tervalin::app {

namespace {

// The same type is put on the drag in mouseMoveEvent and looked for in dragEnterEvent and
// dragMoveEvent, so both ends must keep using this constant. The length is passed explicitly, so
// the conversion doesn't rely on a terminating zero.
const QString pinMimeType = QString::fromLatin1(StartLauncherPinnedDrag::mimeType.data(),
                                                static_cast<int>(StartLauncherPinnedDrag::mimeType.size()));

} // namespace

LauncherAppListModel::LauncherAppListModel(LauncherIcons& icons, QObject* parent)
    : QAbstractListModel(parent), icons_(icons)
{
}

// Equal records return early because a reset is costly here: the grid answers modelReset with a
// new layout and with all hover springs put back to rest. The selection is kept as it is and read
// against the new rows.
void LauncherAppListModel::setRecords(std::vector<LauncherAppRecord> records)
{
    if (records == records_)
        return;
    beginResetModel();
    records_ = std::move(records);
    endResetModel();
}

// Positions count through the whole page, rows only through this grid. With base 8 and 16 records,
// position 10 is row 2, while position 7 lies before this grid and position 24 after it, so
// neither marks a tile here.
void LauncherAppListModel::setSelection(int base, std::optional<int> selectedPosition)
{
    // Reads base_ at the time of the call: the first call must come before base_ is replaced and
    // the second after it, or the tile that loses the selection would be sought at the wrong row.
    const auto rowOf = [&](std::optional<int> position) -> std::optional<int> {
        if (!position || *position < base_ || *position - base_ >= static_cast<int>(records_.size()))
            return std::nullopt;
        return *position - base_;
    };
    const std::optional<int> before = rowOf(selected_);
    base_ = base;
    selected_ = selectedPosition;
    const std::optional<int> after = rowOf(selected_);
    for (const auto row : {before, after})
        if (row)
            emit dataChanged(index(*row), index(*row), {selectedRole});
}

int LauncherAppListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(records_.size());
}

QVariant LauncherAppListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(records_.size()))
        return {};
    const LauncherAppRecord& record = records_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return QString::fromStdString(record.name);
    case Qt::DecorationRole: return icons_.app(record);
    // Compares page positions rather than rows, so a selection that lies in another grid matches
    // no tile here.
    case selectedRole: return selected_ && *selected_ == base_ + index.row();
    case recordIDRole: return QString::fromStdString(record.id);
    default: return {};
    }
}

// A null `drag` makes a grid without drag and drop; the handlers below check drag_ again for the
// same reason. The grid keeps no ownership of `drag`, which has to outlive it.
LauncherAppGrid::LauncherAppGrid(LauncherIcons& icons, StartLauncherPinnedDrag* drag, QWidget* parent)
    : QListView(parent), model_(new LauncherAppListModel(icons, this)), drag_(drag)
{
    setModel(model_);
    setItemDelegate(new LauncherTileDelegate(this));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
    setBatchSize(200);
    setWrapping(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Without tracking, move events come only while a button is held, and mouseMoveEvent could not
    // follow the hovered tile.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    setAcceptDrops(drag_ != nullptr);
    viewport()->setAcceptDrops(drag_ != nullptr);
    setDragDropMode(drag_ != nullptr ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Springs are kept by row number, and after a reset a row may stand for another application,
    // hence the second connection to the same signal.
    connect(model_, &QAbstractItemModel::modelReset, this, &LauncherAppGrid::relayout);
    // New tiles start at rest.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { springs_.reset(); });
    clock_.start();
    frames_.setInterval(16);
    // The repaint is asked for before the check, so the tick that stops the timer still paints the
    // tiles once more at their exact final scale.
    connect(&frames_, &QTimer::timeout, this, [this] {
        viewport()->update();
        if (!springs_.isMoving(now()))
            frames_.stop();
    });
}

double LauncherAppGrid::now() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e9; }

double LauncherAppGrid::tileScale(const QModelIndex& index) const
{
    if (!index.isValid() || index.data(LauncherAppListModel::selectedRole).toBool())
        return 1;
    return springs_.scale(index.row(), now());
}

// Called for each mouse move, so an unchanged row must do nothing. A change needs the timer for
// the tile being left as well as for the one entered.
void LauncherAppGrid::hover(std::optional<int> row)
{
    if (row == springs_.hovered())
        return;
    springs_.setHovered(row, now());
    viewport()->update();
    if (!frames_.isActive())
        frames_.start();
}

// No mouse move arrives once the pointer is outside, so the last tile would stay enlarged without
// this.
bool LauncherAppGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave)
        hover(std::nullopt);
    return QListView::viewportEvent(event);
}

// Rounds up to whole rows: 10 tiles give (10 + 7) / 8 = 2 rows, so 2 * 103 - 12 = 194, with no gap
// counted after the last row. An empty grid gives 0.
int LauncherAppGrid::contentHeight() const
{
    const int count = model_->rowCount();
    const int rows = (count + columns - 1) / columns;
    return rows == 0 ? 0 : rows * (tileHeight + rowSpacing) - rowSpacing;
}

QSize LauncherAppGrid::sizeHint() const { return {columns * 80, contentHeight()}; }

// The width is cut to whole pixels per cell: 700 gives 87. Each cell includes its row gap, so the
// fixed height adds back the gap contentHeight() leaves out: 194 + 12 = 206, two full cells. The
// height depends only on the tile count, so the resize it may cause from resizeEvent settles at
// once.
void LauncherAppGrid::relayout()
{
    // Eight flexible columns, 8 apart; rows 12 apart.
    const int width = std::max(viewport()->width(), columns * 72);
    setGridSize(QSize(width / columns, tileHeight + rowSpacing));
    setFixedHeight(contentHeight() + rowSpacing);
    updateGeometry();
}

void LauncherAppGrid::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    relayout();
}

// The press is only remembered; opening waits for the release, as a left press may still become a
// drag. QListView's own press handling is not run.
void LauncherAppGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pressPosition_ = event->position().toPoint();
    click_.press(*event, indexAt(event->position().toPoint()));
    event->accept();
}

void LauncherAppGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const std::optional<int> clicked = click_.release(*event, indexAt(event->position().toPoint()));
    if (clicked && onActivate)
        onActivate(model_->records()[static_cast<std::size_t>(*clicked)]);
    event->accept();
}

void LauncherAppGrid::mouseMoveEvent(QMouseEvent* event)
{
    QListView::mouseMoveEvent(event);
    const QModelIndex under = indexAt(event->position().toPoint());
    hover(under.isValid() ? std::optional(under.row()) : std::nullopt);
    // A drag starts once the left button has moved far enough from the press. With a start
    // distance of 10, going from (100, 100) to (106, 103) is 9 and waits; (107, 103) starts it.
    if (drag_ == nullptr || !click_.pressed().isValid() || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - pressPosition_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Copied before click_.forget(), since the row comes from click_.pressed().
    const std::string id = model_->records()[static_cast<std::size_t>(click_.pressed().row())].id;
    click_.forget();
    auto* mime = new QMimeData;
    // The text begin() returns travels with the drag and is handed back to drag_ by dragMoveEvent.
    // The QDrag takes over the mime data.
    mime->setData(pinMimeType, QByteArray::fromStdString(drag_->begin(id)));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // A drag that ends anywhere but on a pinned tile keeps its pin as the
    // dragged one; the next drop on a pinned tile forgets it.
    drag->exec(Qt::MoveAction);
}

void LauncherAppGrid::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex at = indexAt(event->pos());
    if (at.isValid() && onContextMenu)
        onContextMenu(model_->records()[static_cast<std::size_t>(at.row())], event->globalPos());
}

void LauncherAppGrid::dragEnterEvent(QDragEnterEvent* event)
{
    if (drag_ != nullptr && event->mimeData()->hasFormat(pinMimeType))
        event->acceptProposedAction();
    else
        event->ignore();
}

void LauncherAppGrid::dragMoveEvent(QDragMoveEvent* event)
{
    if (drag_ == nullptr || !event->mimeData()->hasFormat(pinMimeType)) {
        event->ignore();
        return;
    }
    // Accepted between tiles too, so that crossing a gap doesn't refuse the drag; only a tile
    // under the pointer is reported.
    event->acceptProposedAction();
    const QModelIndex at = indexAt(event->position().toPoint());
    if (!at.isValid())
        return;
    const std::string target = model_->records()[static_cast<std::size_t>(at.row())].id;
    // Runs for every move over a tile, not just the first, so enter() gets the same target
    // repeatedly.
    drag_->enter(target, event->mimeData()->data(pinMimeType).toStdString());
}

void LauncherAppGrid::dropEvent(QDropEvent* event)
{
    if (drag_ == nullptr || !indexAt(event->position().toPoint()).isValid()) {
        event->ignore();
        return;
    }
    drag_->dropped();
    event->acceptProposedAction();
}

} // namespace tervalin::app
