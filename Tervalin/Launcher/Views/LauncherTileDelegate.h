// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

namespace tervalin::app {

// The colours and fonts the launcher paints with: white text and fills on
// the taskbar's tinted glass, the selection in the accent colour.
QColor launcherWhite(double opacity);
QColor launcherAccent(double opacity = 1);
QFont launcherFont(double pointSize, QFont::Weight weight);

// A text as a tile or a result row draws it: at most `maxLines` lines no
// wider than `width`, the last cut with an ellipsis. A word wider than the
// space is broken inside, so a name like "ImageMagick (color depth=q16)"
// never spills past the edges.
QStringList launcherTextLines(const QString& text, const QFont& font, double width, int maxLines);

// An application tile: its icon (38) over its name in at most two lines,
// the keyboard selection as an accent fill and outline, the pointer's hover
// as a white fill and a slight enlargement (never on a selected tile).
class LauncherTileDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace tervalin::app
