// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/Views/TaskTableFrame.h"

#include "Platform/UI/PlainText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tervalin::app {
namespace {

// Builds a panel of search field, table and footer, and turns its widgets' events into the frame's
// own signals, so a listener need not connect to each widget. Rows carry a key in column 0 under
// Qt::UserRole: setCell writes it, while selectedPid and setRows read it back. A refill goes
// through setRows, whose callback writes the cells. During it, filling_ marks selection changes as
// the refill's own, so they are not announced as the user's.
QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: palette(mid);"));
    return line;
}

} // namespace

void setCell(QTableWidget& table, int row, int column, const QString& text, int pid)
{
    // Items are created on the first fill and reused later, so a refill only changes text and key.
    // The table owns an item once setItem has taken it.
    auto* item = table.item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        table.setItem(row, column, item);
    }
    item->setText(text);
    // The pid is ignored for other columns, so they can leave it at its default. A column 0 call
    // must pass it, or the row reads as having key 0.
    if (column == 0)
        item->setData(Qt::UserRole, pid);
}

TaskTableFrame::TaskTableFrame(const QString& placeholder, const QStringList& columns, QWidget* parent)
    : QWidget(parent), search_(new QLineEdit(this)), clear_(new QToolButton(this)), refresh_(new QToolButton(this)),
      table_(new QTableWidget(0, static_cast<int>(columns.size()), this)), count_(new QLabel(this)),
      note_(new QLabel(this)), endTask_(new QPushButton(QStringLiteral("End Task"), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(12, 7, 12, 7);
    toolbar->setSpacing(8);
    auto* glass = new QLabel(this);
    glass->setPixmap(QIcon::fromTheme(QStringLiteral("edit-find")).pixmap(11, 11));
    search_->setPlaceholderText(placeholder);
    search_->setFrame(false);
    search_->setObjectName(QStringLiteral("search"));
    clear_->setIcon(QIcon::fromTheme(QStringLiteral("edit-clear")));
    clear_->setAutoRaise(true);
    // The field starts empty, so there is nothing to clear; the textChanged handler below shows
    // the button once text arrives.
    clear_->setVisible(false);
    clear_->setObjectName(QStringLiteral("clearSearch"));
    refresh_->setIcon(QIcon::fromTheme(QStringLiteral("view-refresh")));
    refresh_->setAutoRaise(true);
    refresh_->setToolTip(QStringLiteral("Refresh now"));
    toolbar->addWidget(glass);
    toolbar->addWidget(search_, 1);
    toolbar->addWidget(clear_);
    toolbar->addWidget(refresh_);
    layout->addLayout(toolbar);
    layout->addWidget(divider(this));

    table_->setHorizontalHeaderLabels(columns);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With whole-row, single selection at most one row is selected, which is why selectedPid can
    // look at the first one alone.
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->setShowGrid(false);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // This draws only the arrow. Sorting is not switched on for the table, so a header click moves
    // no rows by itself: a headerClicked listener has to reorder the data and refill.
    table_->horizontalHeader()->setSortIndicatorShown(true);
    table_->setObjectName(QStringLiteral("table"));
    layout->addWidget(table_, 1);
    layout->addWidget(divider(this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(10, 10, 10, 10);
    footer->setSpacing(10);
    QFont small = count_->font();
    small.setPointSizeF(11);
    count_->setFont(small);
    count_->setForegroundRole(QPalette::PlaceholderText);
    endTask_->setEnabled(false);
    // Not the window's default button: Return typed in the search field must
    // not end the selected task.
    endTask_->setAutoDefault(false);
    endTask_->setDefault(false);
    // The note names an application: plain text.
    platform::showPlainText(*note_);
    note_->setFont(small);
    note_->setForegroundRole(QPalette::PlaceholderText);
    note_->setWordWrap(true);
    note_->setObjectName(QStringLiteral("endTaskNote"));
    note_->setVisible(false);
    footer->addWidget(count_);
    footer->addWidget(note_, 1);
    // A hidden note takes no room in the layout; this spacer then fills the gap and keeps End Task
    // at the right edge.
    footer->addStretch(0);
    footer->addWidget(endTask_);
    layout->addLayout(footer);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        clear_->setVisible(!text.isEmpty());
        emit searchChanged(text);
    });
    // Clearing the field also raises textChanged, so the handler above hides the button and
    // reports the empty search; nothing more is needed here.
    connect(clear_, &QToolButton::clicked, search_, &QLineEdit::clear);
    connect(refresh_, &QToolButton::clicked, this, &TaskTableFrame::refreshClicked);
    connect(endTask_, &QPushButton::clicked, this, &TaskTableFrame::endTaskClicked);
    connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this, &TaskTableFrame::headerClicked);
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] {
        // This runs for selection changes made by setRows too, so the button follows them; only
        // the signal is held back while filling_ is set.
        endTask_->setEnabled(selectedPid() > 0);
        if (!filling_)
            emit selectionChangedByUser();
    });
}

int TaskTableFrame::selectedPid() const
{
    // Gives 0 when no row is selected, when the row has no first cell, or when that cell holds no
    // key.
    const auto rows = table_->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return 0;
    const auto* item = table_->item(rows.first().row(), 0);
    return item != nullptr ? item->data(Qt::UserRole).toInt() : 0;
}

void TaskTableFrame::setRows(int rowCount, const std::function<void(int row)>& fillRow, int selected)
{
    // Set before the row count changes, because removing the selected row already changes the
    // selection.
    filling_ = true;
    // Rows that remain keep their items, which setCell then reuses.
    table_->setRowCount(rowCount);
    int selectedRow = -1;
    for (int row = 0; row < rowCount; ++row) {
        fillRow(row);
        // The selection is found again by key, since a process may have moved to another row: with
        // 42 selected and rows keyed 7, 42, 99, selectedRow becomes 1. For a non-zero key, fillRow
        // must have put an item in column 0, as it is read here without a null check. If a key
        // occurs twice, the last row wins.
        if (selected != 0 && table_->item(row, 0)->data(Qt::UserRole).toInt() == selected)
            selectedRow = row;
    }
    if (selectedRow >= 0)
        table_->selectRow(selectedRow);
    else
        table_->clearSelection();
    filling_ = false;
    endTask_->setEnabled(selected > 0);
}

void TaskTableFrame::setEndTaskNote(const QString& note)
{
    // An empty note hides the label and also removes the button's tooltip.
    note_->setText(note);
    note_->setVisible(!note.isEmpty());
    endTask_->setToolTip(note.isEmpty() ? QString() : platform::plainToolTip(note));
}

void TaskTableFrame::keyPressEvent(QKeyEvent* event)
{
    // A Return that no control of the tab took ends the selected task; the
    // search field's own Return only ends the typing.
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (returnKey && focusWidget() != search_ && endTask_->isEnabled()) {
        // Emits the same signal as the button, so listeners handle both in one place. With the
        // button disabled, the key goes on to the base class instead.
        emit endTaskClicked();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tervalin::app
