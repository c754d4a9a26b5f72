// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/TaskbarLiveRows.h"

#include <QAbstractListModel>

#include <vector>

namespace tervalin::settings {

// The live window list's rows for a list view. Each row is named by its
// first line (the group's application, a nested window's title, a loose
// window's application), which is also what a screen reader announces,
// labels shown or not.
class TaskbarLiveWindowModel : public QAbstractListModel {
    Q_OBJECT

public:
    // What a row shows, as its delegate paints it. The lines are empty
    // while the labels are off; the count is a group's alone.
    enum Role {
        SymbolRole = Qt::UserRole + 1,
        FirstLineRole,
        SecondLineRole,
        CountRole,
        MinimizedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const TaskbarLiveRow& row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
    const std::vector<TaskbarLiveRow>& rows() const { return rows_; }
    bool showsLabels() const { return showLabels_; }

    // Rows that lay out as the shown ones only repaint where they changed;
    // anything else lays the list out again.
    void setRows(std::vector<TaskbarLiveRow> rows, bool showLabels);

private:
    std::vector<TaskbarLiveRow> rows_;
    bool showLabels_ = true;
};

} // namespace tervalin::settings
