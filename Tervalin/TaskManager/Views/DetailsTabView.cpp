// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/Views/DetailsTabView.h"

#include "Tervalin/TaskManager/TaskManagerTexts.h"
#include "Tervalin/TaskManager/Views/TaskTableFrame.h"
#include "Tervalin/TaskManager/Views/TaskTableWiring.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tervalin::app {
namespace {

// Lists the processes in a table and lets the user end one or change its priority. Each published
// sample leads to refill(), which asks the model to order the rows; the model hands them to
// fill(), which writes the cells. The End Task button and the row menu both go through
// requestEnd(), which selects, redraws, asks and only then ends. The table itself knows rows by
// pid, while the model's selection is a process identity looked up from the published list. The
// column list follows the order of the header titles.
constexpr ProcessColumn columns[] = {ProcessColumn::name,   ProcessColumn::pid, ProcessColumn::user,
                                     ProcessColumn::status, ProcessColumn::cpu, ProcessColumn::memory};

} // namespace

// The model keeps working on the monitor, so monitor_ must stay declared before model_. The frame
// is a Qt child of this widget, which deletes it.
DetailsTabView::DetailsTabView(TaskManagerViewServices services, QWidget* parent, TaskManagerDialogs dialogs)
    : QWidget(parent), services_(services), monitor_(services.processes, services.scheduler, services.readings),
      model_(monitor_, services.control, services.scheduler, services.ordering), dialogs_(TaskManagerDialogs::over(this, std::move(dialogs))),
      frame_(new TaskTableFrame(QStringLiteral("Search name, PID, or user"),
                                {QStringLiteral("Name"), QStringLiteral("PID"), QStringLiteral("User"),
                                 QStringLiteral("Status"), QStringLiteral("CPU"), QStringLiteral("Memory")},
                                this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_);
    auto* table = frame_->table();
    // The leading 0 only keeps the indexes in line with the columns: the loop starts at 1 and
    // leaves Name alone.
    const int widths[] = {0, 56, 90, 72, 60, 84};
    for (int column = 1; column < 6; ++column)
        table->horizontalHeader()->resizeSection(column, widths[column]);
    table->horizontalHeader()->setSortIndicator(4, Qt::DescendingOrder);
    // Qt emits customContextMenuRequested only under this policy; the row menu connected below
    // depends on it.
    table->setContextMenuPolicy(Qt::CustomContextMenu);

    published_ = refillOnEachSample(monitor_.processes(), services_.scheduler, lifetime_, [this] { refill(); });
    sampleWhileShown(*this, lifetime_, [this] { monitor_.start(); }, [this] { monitor_.stop(); });
    wireTableFrame(this, *frame_, model_, columns, [this] { monitor_.sample(); }, [this] { refill(); });
    connect(frame_, &TaskTableFrame::selectionChangedByUser, this,
            [this] { model_.select(identityOfPid(monitor_.processes().get(), frame_->selectedPid())); });
    connect(frame_, &TaskTableFrame::endTaskClicked, this, [this] { requestEnd(model_.selection()); });
    connect(table, &QTableWidget::customContextMenuRequested, this, [this, table](const QPoint& at) {
        // For a table the point is in viewport coordinates, which is why itemAt() takes it as it
        // is and the viewport maps it to the screen. A click below the last row finds no item and
        // opens no menu.
        const auto* item = table->itemAt(at);
        if (item == nullptr)
            return;
        // Only the first cell is asked for the pid, whichever column was clicked; fill() passes it
        // along with that cell.
        const auto* first = table->item(item->row(), 0);
        showRowMenu(first->data(Qt::UserRole).toInt(), table->viewport()->mapToGlobal(at));
    });
    refill();
}

DetailsTabView::~DetailsTabView() = default;

// Looks the pid up again in the latest published list, since the process may have dropped out
// after the row was drawn; then no menu opens.
void DetailsTabView::showRowMenu(int pid, const QPoint& at)
{
    std::optional<SystemProcessInfo> process;
    for (const auto& candidate : monitor_.processes().get()) {
        if (candidate.pid() == pid)
            process = candidate;
    }
    if (!process)
        return;
    QMenu menu(this);
    QMenu* priority = menu.addMenu(QStringLiteral("Set Priority"));
    const std::pair<const char*, int> levels[] = {{"High", DetailsTabModel::highPriority},
                                                  {"Normal", DetailsTabModel::normalPriority},
                                                  {"Low", DetailsTabModel::lowPriority}};
    for (const auto& [title, value] : levels) {
        // The action holds its own copies of the process and level, because samples can replace
        // the published list while the menu is open.
        priority->addAction(QString::fromUtf8(title), this, [this, chosen = *process, level = value] {
            if (const auto note = model_.setPriority(chosen, level))
                dialogs_.tell(QStringLiteral("Set Priority"), QString::fromStdString(*note));
        });
    }
    menu.addSeparator();
    menu.addAction(QStringLiteral("End Task"), this, [this, identity = process->identity] { requestEnd(identity); });
    // exec() runs its own event loop and returns when the menu closes, so the menu can live on the
    // stack.
    menu.exec(at);
}

// The identity is taken by value, so selecting and redrawing cannot change it midway. Without one,
// as when the button is used with nothing selected, nothing happens.
void DetailsTabView::requestEnd(std::optional<platform::ProcessIdentity> identity)
{
    if (!identity)
        return;
    // The title and endSelectedProcess() work on the model's selection, so the process must be
    // selected before the question is asked. This matters for the row menu, which can name a
    // process other than the selected one. Declining leaves it selected.
    model_.select(identity);
    refill();
    if (!dialogs_.confirm(QString::fromStdString(model_.confirmationTitle()),
                          QString::fromUtf8(DetailsTabModel::endMessage)))
        return;
    if (const auto note = model_.endSelectedProcess())
        dialogs_.tell(QStringLiteral("End Task"), QString::fromStdString(*note));
}

void DetailsTabView::refill()
{
    model_.orderRows([this](const std::vector<SystemProcessInfo>& rows) { fill(rows); });
}

void DetailsTabView::fill(const std::vector<SystemProcessInfo>& rows)
{
    auto& table = *frame_->table();
    const QBrush secondary = palette().brush(QPalette::PlaceholderText);
    // The cell writer uses the rows by reference and is valid only during this call. The last
    // argument is the pid to select again, or 0 when nothing is selected.
    frame_->setRows(
        static_cast<int>(rows.size()),
        [&](int row) {
            const auto& process = rows[static_cast<std::size_t>(row)];
            setCell(table, row, 0, QString::fromStdString(process.name), process.pid());
            setCell(table, row, 1, QString::number(process.pid()));
            setCell(table, row, 2, QString::fromStdString(process.user));
            setCell(table, row, 3, QString::fromStdString(process.status));
            setCell(table, row, 4, QString::fromStdString(cpuText(process.cpuPercent)));
            // A size of 0 is drawn as a dash, so memoryText's "Zero KB" does not appear in this
            // table.
            setCell(table, row, 5,
                    process.memoryBytes == 0 ? QStringLiteral("—")
                                             : QString::fromStdString(memoryText(process.memoryBytes)));
            // CPU is left out because it gets its own colour below; Name keeps the table's
            // default.
            for (const int column : {1, 2, 3, 5})
                table.item(row, column)->setForeground(secondary);
            table.item(row, 4)->setForeground(isHighCpu(process.cpuPercent) ? QBrush(QColor(255, 149, 0))
                                                                             : palette().brush(QPalette::Text));
        },
        model_.selection() ? model_.selection()->pid : 0);
    frame_->count()->setText(QString::fromStdString(DetailsTabModel::footerText(rows.size())));
}

} // namespace tervalin::app
