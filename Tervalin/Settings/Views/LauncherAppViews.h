// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Launcher/LauncherRecords.h"

#include <QIcon>
#include <QWidget>

#include <functional>
#include <vector>

class QMenu;
class QToolButton;

namespace tervalin::app {
class VantrelSettingsModel;
}

namespace tervalin::settings {

class LauncherPanelApps;

// What the launcher's tiles and rows act with: the pins live in the
// configuration, opening and pinning go through the launcher.
struct LauncherAppActions {
    app::VantrelSettingsModel& model;
    LauncherPanelApps& apps;
    std::function<QIcon(const app::LauncherAppRecord&)> icon;

    bool isPinned(const app::LauncherAppRecord& app) const;
    // Pins an unpinned application; unpins every copy of a pinned one.
    void togglePin(const app::LauncherAppRecord& app) const;
};

// A titled row of at most six tiles; nothing at all for no applications.
class LauncherAppStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr std::size_t maximumTiles = 6;

    LauncherAppStrip(const QString& title, const std::vector<app::LauncherAppRecord>& apps,
                     const LauncherAppActions& actions, QWidget* parent = nullptr);
};

// One application as a tile: a click opens it, its context menu pins or
// unpins it.
class LauncherAppTile : public QWidget {
    Q_OBJECT

public:
    LauncherAppTile(app::LauncherAppRecord app, const LauncherAppActions& actions, QWidget* parent = nullptr);

    const app::LauncherAppRecord& app() const { return app_; }
    // The context menu as it is offered now.
    QMenu* makeMenu();
    void open();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    app::LauncherAppRecord app_;
    LauncherAppActions actions_;
};

// One application of the search list: icon, name over identifier or path,
// a pin button and an open button.
class LauncherAppRow : public QWidget {
    Q_OBJECT

public:
    // `pinned` as the configuration being shown says.
    LauncherAppRow(app::LauncherAppRecord app, bool pinned, const LauncherAppActions& actions,
                   QWidget* parent = nullptr);

    const app::LauncherAppRecord& app() const { return app_; }
    QToolButton& pinButton() const { return *pin_; }
    QToolButton& openButton() const { return *open_; }
    QString detailText() const;

private:
    app::LauncherAppRecord app_;
    QToolButton* pin_;
    QToolButton* open_;
    QString detail_;
};

} // namespace tervalin::settings
