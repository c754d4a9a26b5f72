#pragma once

#include "Tervalin/TaskManager/Views/TaskTableFrame.h"

#include <QHeaderView>
#include <QTableWidget>

#include <functional>
#include <string>

namespace tervalin::app {

// What both process tabs do with their frame: the search text and the
// header clicks go to the tab's model, the refresh button samples at once,
// and each change fills the table again. `columns` maps a header to the
// model's column.
template <typename Model, typename Column, std::size_t count>
void wireTableFrame(QObject* owner, TaskTableFrame& frame, Model& model, const Column (&columns)[count],
                    std::function<void()> sampleNow, std::function<void()> refill)
{
    QObject::connect(&frame, &TaskTableFrame::searchChanged, owner, [&model, refill](const QString& text) {
        model.searchText = text.toStdString();
        refill();
    });
    QObject::connect(&frame, &TaskTableFrame::refreshClicked, owner, std::move(sampleNow));
    QObject::connect(&frame, &TaskTableFrame::headerClicked, owner, [&frame, &model, &columns, refill](int column) {
        if (column < 0 || static_cast<std::size_t>(column) >= count)
            return;
        model.sortBy(columns[column]);
        frame.table()->horizontalHeader()->setSortIndicator(column, model.ascending ? Qt::AscendingOrder
                                                                                   : Qt::DescendingOrder);
        refill();
    });
}

} // namespace tervalin::app
