// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Clipboard/Views/ClipboardThumbnails.h"

#include <QStyledItemDelegate>

#include <functional>

namespace tervalin::app {

// Draws a history row (a thumbnail or a text mark, up to two lines of text,
// and the send, pin and remove actions that show only under the pointer,
// a pinned item's pin always) and tells which part of a row a click hit.
class ClipboardRowDelegate final : public QStyledItemDelegate {
public:
    enum class Part { none, main, send, pin, remove };
    static constexpr int rowHeight = 46;

    ClipboardRowDelegate(ClipboardThumbnails& thumbnails, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), thumbnails_(thumbnails)
    {
    }

    // Where the parts of a row lie within its rectangle.
    static QRect partRect(const QRect& row, Part part);
    static Part partAt(const QRect& row, const QPoint& point);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ClipboardThumbnails& thumbnails_;
};

} // namespace tervalin::app
