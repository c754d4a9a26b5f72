// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Clipboard/ClipboardItem.h"

#include <QAbstractListModel>

#include <vector>

namespace tervalin::app {

// The items a list or grid of the clipboard history shows, one row each;
// the views draw the rows from item(), so rows cost nothing until painted.
class ClipboardItemListModel final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void setItems(std::vector<ClipboardItem> items);
    const std::vector<ClipboardItem>& items() const { return items_; }
    const ClipboardItem& item(int row) const { return items_.at(static_cast<std::size_t>(row)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<ClipboardItem> items_;
};

} // namespace tervalin::app
