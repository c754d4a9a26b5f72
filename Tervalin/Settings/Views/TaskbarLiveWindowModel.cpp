// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/TaskbarLiveWindowModel.h"

#include "Platform/UI/QtText.h"
#include "Tervalin/Settings/TaskbarListRowTexts.h"

namespace tervalin::settings {

// Holds the live window rows as a flat list and turns each into texts, symbol and flags when the
// view or delegate asks. data() derives these from the stored row on every call, so there is no
// cached text to keep in step. Rows and the labels switch change in setRows alone, which either
// reports the changed rows or resets the model; the signal it picks decides whether the view just
// repaints or measures its height again.
int TaskbarLiveWindowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant TaskbarLiveWindowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const TaskbarLiveRow& shown = row(index.row());
    std::string_view symbol;
    std::string first;
    std::string second;
    std::string count;
    bool minimized = false;
    if (const auto* group = shown.groupRow()) {
        GroupRowTexts texts = groupRowTexts(group->group);
        symbol = texts.symbol;
        first = std::move(texts.name);
        second = std::move(texts.countLine);
        count = std::move(texts.count);
        minimized = texts.showsMinimized;
    } else {
        const auto* window = shown.windowRow();
        WindowRowTexts texts = windowRowTexts(window->window, window->nested);
        symbol = texts.symbol;
        first = std::move(texts.firstLine);
        second = std::move(texts.secondLine);
        minimized = texts.showsMinimized;
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return QString::fromStdString(first);
    case SymbolRole: return platform::toQString(symbol);
    case FirstLineRole:
        return showLabels_ ? QString::fromStdString(first) : QString();
    case SecondLineRole:
        return showLabels_ ? QString::fromStdString(second) : QString();
    case CountRole:
        // The delegate tests this variant with isValid(), so a window row must give an invalid
        // one, not an empty string.
        return shown.isGroup() ? QVariant(QString::fromStdString(count)) : QVariant();
    case MinimizedRole:
        return minimized;
    default:
        return {};
    }
}

Qt::ItemFlags TaskbarLiveWindowModel::flags(const QModelIndex& index) const
{
    // Rows are pressed, never selected.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void TaskbarLiveWindowModel::setRows(std::vector<TaskbarLiveRow> rows, bool showLabels)
{
    // A switch of the labels changes row heights, so it takes the reset below. The loop uses one
    // index for both lists and so relies on sameShape to refuse lists of different length.
    if (showLabels == showLabels_ && sameShape(rows, rows_)) {
        // Only the rows that changed repaint, in runs.
        std::size_t index = 0;
        while (index < rows.size()) {
            if (rows[index] == rows_[index]) {
                ++index;
                continue;
            }
            const std::size_t first = index;
            while (index < rows.size() && !(rows[index] == rows_[index])) {
                // Stored before the signal goes out, so that whoever reads the row in answer gets
                // the new content. If rows 2, 3 and 5 changed, the signals cover 2 to 3, then 5
                // alone.
                rows_[index] = std::move(rows[index]);
                ++index;
            }
            emit dataChanged(this->index(static_cast<int>(first)), this->index(static_cast<int>(index - 1)));
        }
        return;
    }
    // Both members change inside the reset, so slots on modelReset see the new rows together with
    // the new switch.
    beginResetModel();
    rows_ = std::move(rows);
    showLabels_ = showLabels;
    endResetModel();
}

} // namespace tervalin::settings
