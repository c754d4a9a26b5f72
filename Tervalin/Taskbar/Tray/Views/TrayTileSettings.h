// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/Tray/Views/TrayCard.h"

#include "VantrelCore/Config/TrayConfig.h"

#include <QWidget>

#include <vector>

class QGridLayout;

namespace vantrel::design {
class StatusDot;
}

namespace tervalin::app {

// One tile of the Tray settings' "Quick toggles": the tile's symbol on its
// small square, its title and what it does, and a dot that says whether the
// flyout shows it.
class TrayTileSetting : public TrayCardButton {
    Q_OBJECT

public:
    explicit TrayTileSetting(vantrel::core::TrayTileID tile, QWidget* parent = nullptr);

    vantrel::core::TrayTileID tile() const { return tile_; }
    bool isOn() const { return on_; }
    void setOn(bool on);

private:
    vantrel::core::TrayTileID tile_;
    bool on_ = false;
    QWidget* symbolBox_;
    vantrel::design::StatusDot* dot_;
};

// As many columns of tiles, each at least 148 wide, as wide as the widest
// tile needs to show its texts whole, and 10 apart, as fit side by side;
// the tiles keep their order row by row.
class TrayTileSettingsGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumColumnWidth = 148;
    static constexpr int spacing = 10;

    explicit TrayTileSettingsGrid(QWidget* parent = nullptr);

    void add(QWidget* tile);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int columnsFor(int width) const;
    void arrange(int columns);

    QGridLayout* grid_;
    std::vector<QWidget*> tiles_;
    int columns_ = 0;
    std::size_t arranged_ = 0;
};

} // namespace tervalin::app
