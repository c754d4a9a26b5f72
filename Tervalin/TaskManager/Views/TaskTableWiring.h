// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/App/Lifetime.h"
#include "Tervalin/TaskManager/Views/TaskTableFrame.h"

#include "Platform/Foundation/Observation/Published.h"
#include "Platform/Foundation/Scheduler/Scheduler.h"
#include "Platform/ProcessTable/ProcessTable.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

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

// The identity of the process `pid` among a tab's rows, if it is there.
template <typename Row>
std::optional<platform::ProcessIdentity> identityOfPid(const std::vector<Row>& rows, int pid)
{
    for (const auto& row : rows) {
        if (row.pid() == pid)
            return row.identity;
    }
    return std::nullopt;
}

// Fills a tab's table again after each sample its sampler publishes. The
// list is published before it changes, so the refill waits a turn, and only
// while the tab (its `lifetime`) still exists.
template <typename Rows>
platform::Subscription refillOnEachSample(platform::Published<Rows>& published, platform::Scheduler& scheduler,
                                          const Lifetime& lifetime, std::function<void()> refill)
{
    return published.subscribe([&scheduler, refill = lifetime.guard(std::move(refill))](const Rows&) {
        scheduler.mainQueue()->async(refill);
    });
}

// Runs a tab's sampler only while the tab is on screen: `start` each time
// it is shown, `stop` each time it is hidden, while the tab (its `lifetime`)
// still exists: a window closed as it is destroyed hides it after its
// sampler has gone.
inline void sampleWhileShown(QWidget& tab, const Lifetime& lifetime, std::function<void()> start,
                             std::function<void()> stop)
{
    class Watcher final : public QObject {
    public:
        Watcher(QObject* parent, std::function<void()> start, std::function<void()> stop)
            : QObject(parent), start_(std::move(start)), stop_(std::move(stop))
        {
        }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == parent() && event->type() == QEvent::Show)
                start_();
            else if (watched == parent() && event->type() == QEvent::Hide)
                stop_();
            return false;
        }

    private:
        std::function<void()> start_;
        std::function<void()> stop_;
    };
    tab.installEventFilter(new Watcher(&tab, lifetime.guard(std::move(start)), lifetime.guard(std::move(stop))));
}

} // namespace tervalin::app
