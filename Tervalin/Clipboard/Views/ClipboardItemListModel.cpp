// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/Views/ClipboardItemListModel.h"

#include "Platform/UI/QtText.h"
#include "Tervalin/Clipboard/ClipboardPanelTexts.h"
#include "Tervalin/Clipboard/ClipboardTextIndex.h"

namespace tervalin::app {

void ClipboardItemListModel::setItems(std::vector<ClipboardItem> items)
{
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

int ClipboardItemListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant ClipboardItemListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    const ClipboardItem& shown = item(index.row());
    // A row shows two lines at most: it is painted from the cut text, never
    // from the whole, which may be megabytes.
    if (const std::string* text = shown.text())
        return QString::fromStdString(shown.textIndex ? shown.textIndex->row : clipboardRowText(*text));
    return platform::toQString(clipboard_texts::imageLabel);
}

} // namespace tervalin::app
