// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/TaskManager/Views/AppsTabView.h"

#include "Tervalin/TaskManager/TaskManagerTexts.h"
#include "Tervalin/TaskManager/Views/TaskTableFrame.h"
#include "Tervalin/TaskManager/Views/TaskTableWiring.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tervalin::app {
namespace {

// Shows the applications in a table and keeps it in step with the sampler and the user's choices.
// Each published sample leads to refill(), which takes the filtered rows from the model, writes
// the cells and passes back the selected row's key. A selection by the user goes the other way:
// its key is looked up in the filtered rows and the application found is handed to the model, on
// which End Task then acts. The column list follows the order of the header titles given to the
// frame.
constexpr AppColumn appColumns[] = {AppColumn::name, AppColumn::cpu, AppColumn::memory};

// A name that starts with "/" is loaded as a file; any other is looked up in the icon theme. A
// missing or empty name, or a null icon, falls through to the generic executable icon.
QIcon appIcon(const std::optional<std::string>& icon)
{
    if (icon && !icon->empty()) {
        const QString name = QString::fromStdString(*icon);
        QIcon found = name.startsWith(QLatin1Char('/')) ? QIcon(name) : QIcon::fromTheme(name);
        if (!found.isNull())
            return found;
    }
    return QIcon::fromTheme(QStringLiteral("application-x-executable"));
}

} // namespace

// The model is built on the monitor, so monitor_ must stay declared before model_. The frame is a
// Qt child of this widget, which deletes it.
AppsTabView::AppsTabView(TaskManagerViewServices services, QWidget* parent, TaskManagerDialogs dialogs)
    : QWidget(parent), services_(services), monitor_(services.workspace, services.processes, services.scheduler, services.readings),
      model_(monitor_, services.control), dialogs_(TaskManagerDialogs::over(this, std::move(dialogs))),
      frame_(new TaskTableFrame(QStringLiteral("Search apps"),
                                {QStringLiteral("Name"), QStringLiteral("CPU"), QStringLiteral("Memory")}, this))
{
    setMinimumSize(480, 360);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame_);
    auto* table = frame_->table();
    table->horizontalHeader()->resizeSection(1, 64);
    table->horizontalHeader()->resizeSection(2, 90);
    table->setIconSize(QSize(18, 18));
    table->horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder);

    published_ = refillOnEachSample(monitor_.apps(), services_.scheduler, lifetime_, [this] { refill(); });
    sampleWhileShown(*this, lifetime_, [this] { monitor_.start(); }, [this] { monitor_.stop(); });
    wireTableFrame(this, *frame_, model_, appColumns, [this] { monitor_.sample(); }, [this] { refill(); });
    connect(frame_, &TaskTableFrame::selectionChangedByUser, this, [this] {
        // The number read here is the row key, negative for an application from another machine.
        // Key 0 matches no row, so the model then gets an empty selection.
        const int key = frame_->selectedPid();
        std::optional<RunningAppInfo> selected;
        for (const auto& app : model_.filteredApps()) {
            if (key != 0 && app.rowKey == key)
                selected = app;
        }
        model_.select(selected);
        showEndTaskNote();
    });
    connect(frame_, &TaskTableFrame::endTaskClicked, this, [this] {
        if (const auto note = model_.forceQuitSelected())
            dialogs_.tell(QStringLiteral("End Task"), QString::fromStdString(*note));
    });
    refill();
}

AppsTabView::~AppsTabView() = default;

void AppsTabView::refill()
{
    const auto rows = model_.filteredApps();
    auto& table = *frame_->table();
    // The cell writer reads the local rows by reference, so it is valid only until refill()
    // returns.
    frame_->setRows(
        static_cast<int>(rows.size()),
        [&](int row) {
            const auto& app = rows[static_cast<std::size_t>(row)];
            // Another machine's application has no figures here.
            const bool here = !app.noLocalProcess;
            // The first cell carries the row key. Each cell is set before its item is fetched,
            // because item() gives null for an empty cell.
            setCell(table, row, 0, QString::fromStdString(app.name), app.rowKey);
            table.item(row, 0)->setIcon(appIcon(app.icon));
            setCell(table, row, 1, here ? QString::fromStdString(cpuText(app.cpuPercent)) : QStringLiteral("—"));
            table.item(row, 1)->setForeground(isHighCpu(app.cpuPercent) ? QBrush(QColor(255, 149, 0))
                                                                         : palette().brush(QPalette::Text));
            setCell(table, row, 2, here ? QString::fromStdString(memoryText(app.memoryBytes)) : QStringLiteral("—"));
            table.item(row, 2)->setForeground(palette().brush(QPalette::PlaceholderText));
        },
        model_.selection() ? model_.selection()->rowKey : 0);
    frame_->count()->setText(QString::fromStdString(model_.footerText()));
    showEndTaskNote();
}

// Runs after a refill and after a selection, since either can change what the note should say.
// Without a note, an empty text replaces the former one.
void AppsTabView::showEndTaskNote()
{
    const auto note = model_.endTaskUnavailable();
    frame_->setEndTaskNote(note ? QString::fromStdString(*note) : QString());
}

} // namespace tervalin::app
