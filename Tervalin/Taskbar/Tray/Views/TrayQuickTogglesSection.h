// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/Tray/Views/TrayCard.h"

#include "Platform/Foundation/Subscription.h"
#include "VantrelCore/Config/TrayConfig.h"

#include <QWidget>

#include <functional>
#include <vector>

class QGridLayout;

namespace platform {
class SettingsPanes;
}

namespace vantrel::design {
class DesignLabel;
}

namespace tervalin::app {

class VantrelSettingsModel;

// One tile of the flyout's quick actions: the tile's symbol over its title,
// lit with the accent while active. Pressing it runs the tile's action and
// leaves the flyout open; a pane the desktop does not have is said below
// the grid.
class TrayQuickToggleTile : public TrayCardButton {
    Q_OBJECT

public:
    TrayQuickToggleTile(vantrel::core::TrayTileID tile, QWidget* parent = nullptr);

    vantrel::core::TrayTileID tile() const { return tile_; }
    bool isActive() const { return active_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateLook();

    vantrel::core::TrayTileID tile_;
    bool active_ = false;
};

// "Quick actions" over a two-column grid with one tile per entry of the
// configuration's quick toggles, in their order, rebuilt whenever the list
// changes.
class TrayQuickTogglesSection : public QWidget {
    Q_OBJECT

public:
    TrayQuickTogglesSection(VantrelSettingsModel& model, platform::SettingsPanes* panes,
                            std::function<void()> onScreenshot, QWidget* parent = nullptr);

    std::vector<TrayQuickToggleTile*> tiles() const { return tiles_; }
    // The last pane that could not be opened, said in words; empty when none.
    QString noticeText() const;

    void showTiles(const std::vector<vantrel::core::TrayTileID>& tiles);

private:
    void perform(vantrel::core::TrayTileID tile);

    VantrelSettingsModel& model_;
    platform::SettingsPanes* panes_;
    std::function<void()> onScreenshot_;
    QGridLayout* grid_;
    vantrel::design::DesignLabel* notice_;
    std::vector<vantrel::core::TrayTileID> shown_;
    std::vector<TrayQuickToggleTile*> tiles_;
};

} // namespace tervalin::app
