// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFontMetrics>
#include <QStyledItemDelegate>

namespace tervalin::settings {

class TaskbarLiveWindowModel;
struct TaskbarLiveRow;

// Paints the live window list's rows, as the model's roles tell, as cards
// on the regular material: a group's header with its symbol, name, count
// line, count capsule and "Minimized", its windows under dividers, and
// loose windows as cards of their own. A row's height follows only its kind and the labels switch,
// so rows whose texts change keep their places.
class TaskbarLiveRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TaskbarLiveRowDelegate(const TaskbarLiveWindowModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    int rowHeight(int row) const;
    // The part of the row's rectangle that takes clicks: its card's part,
    // without the divider above a nested row or the space after a card.
    QRect pressableRect(const QRect& rowRect, int row) const;

private:
    int contentHeight(const TaskbarLiveRow& row) const;
    int spaceBelow(int row) const;
    // The symbol, "Minimized", a group's count capsule and the two lines.
    void paintContent(QPainter& painter, const QWidget& widget, const QRect& content, const QModelIndex& index,
                      bool nested) const;

    const TaskbarLiveWindowModel& model_;
    QFont nameFont_;
    QFont detailFont_;
    QFont countFont_;
    QFontMetrics nameMetrics_;
    QFontMetrics detailMetrics_;
    QFontMetrics countMetrics_;
};

} // namespace tervalin::settings
