// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Launcher/LauncherRecords.h"
#include "Tervalin/Launcher/Views/LauncherHoverSprings.h"
#include "VantrelDesign/ListItemClick.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QListView>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

namespace tervalin::app {

class LauncherIcons;
class StartLauncherPinnedDrag;

// The records of one grid of the launcher's start page; the tile at
// navigation position `base + row` shows the keyboard selection.
class LauncherAppListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { selectedRole = Qt::UserRole + 1, recordIDRole };

    explicit LauncherAppListModel(LauncherIcons& icons, QObject* parent = nullptr);

    void setRecords(std::vector<LauncherAppRecord> records);
    const std::vector<LauncherAppRecord>& records() const { return records_; }
    void setSelection(int base, std::optional<int> selectedPosition);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    LauncherIcons& icons_;
    std::vector<LauncherAppRecord> records_;
    int base_ = 0;
    std::optional<int> selected_;
};

// A grid of application tiles (Pinned or All apps): 8 columns, as tall as
// its rows so the start page scrolls as a whole, painting only the tiles in
// view. A click opens, a right-click asks for the pin menu. The Pinned grid
// also drags its tiles onto each other (StartLauncherPinnedDrag).
class LauncherAppGrid final : public QListView {
    Q_OBJECT

public:
    static constexpr int columns = 8;
    static constexpr int tileHeight = 91;
    static constexpr int rowSpacing = 12;

    LauncherAppGrid(LauncherIcons& icons, StartLauncherPinnedDrag* drag, QWidget* parent = nullptr);

    LauncherAppListModel& appModel() { return *model_; }
    // After the records or the width changed.
    void relayout();

    std::function<void(const LauncherAppRecord&)> onActivate;
    std::function<void(const LauncherAppRecord&, QPoint globalPosition)> onContextMenu;

    QSize sizeHint() const override;

    // The tiles' hover enlargement, on this grid's clock.
    LauncherHoverSprings& hoverSprings() { return springs_; }
    double now() const;
    // A tile's scale now: its hover spring's, 1 while it is selected.
    double tileScale(const QModelIndex& index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    int contentHeight() const;
    void hover(std::optional<int> row);

    LauncherAppListModel* model_;
    StartLauncherPinnedDrag* drag_;
    QPoint pressPosition_;
    vantrel::design::ListItemClick click_;
    LauncherHoverSprings springs_;
    QElapsedTimer clock_;
    // Repaints while a spring moves.
    QTimer frames_;
};

} // namespace tervalin::app
