// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Launcher/StartLauncherSearch.h"
#include "VantrelDesign/ListItemClick.h"

#include <QAbstractListModel>
#include <QListView>

#include <functional>
#include <vector>

namespace tervalin::app {

class LauncherIcons;

// The rows of the search results: applications, settings sections and
// files, the row at the keyboard selection drawn in the accent colour.
class LauncherResultModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { selectedRole = Qt::UserRole + 1, subtitleRole, symbolRole };

    explicit LauncherResultModel(LauncherIcons& icons, QObject* parent = nullptr);

    void setItems(std::vector<StartLauncherSearchItem> items);
    const std::vector<StartLauncherSearchItem>& items() const { return items_; }
    void setSelectedRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    LauncherIcons& icons_;
    std::vector<StartLauncherSearchItem> items_;
    int selected_ = 0;
};

// A result row's first line as it is drawn within `width`: wrapped onto as
// many lines as the row's height leaves above its second line (at least
// one), the last cut with an ellipsis.
QStringList launcherResultTitleLines(const QString& title, double width);

// The result list: rows 58 high, 10 apart, painting only the rows in view.
// A click runs the row's item; a right-click on an application row asks for
// the pin menu; a file row's tooltip is its full path.
class LauncherResultList final : public QListView {
    Q_OBJECT

public:
    static constexpr int rowHeight = 58;
    static constexpr int rowSpacing = 10;

    explicit LauncherResultList(LauncherIcons& icons, QWidget* parent = nullptr);

    LauncherResultModel& resultModel() { return *model_; }

    std::function<void(const StartLauncherSearchItem&)> onActivate;
    std::function<void(const LauncherAppRecord&, QPoint globalPosition)> onContextMenu;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    LauncherResultModel* model_;
    vantrel::design::ListItemClick click_;
};

} // namespace tervalin::app
