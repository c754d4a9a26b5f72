// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/Views/TrayQuickTogglesSection.h"

#include "Tervalin/Taskbar/Tray/TrayQuickToggles.h"

#include "Platform/UI/QtText.h"
#include "Platform/UI/SymbolView.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"

#include <QEvent>
#include <QGridLayout>
#include <QVBoxLayout>

namespace tervalin::app {

using vantrel::core::TrayTileID;
using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;
using vantrel::design::VantrelDesignToken;

namespace {

// Draws the flyout's quick actions and runs them. The section is handed a list of tile ids through
// showTiles, builds one button per entry, and sends each press to perform, which either hides the
// notice line or fills it with the failure. A tile picks its colours here from its active state,
// which it works out when made and again when the palette changes. The section keeps the last list
// it showed, so an unchanged one costs nothing.
TrayCardStyle tileStyle(bool active)
{
    if (active)
        return {10, DesignColor::fixedColor(VantrelDesignToken::Color::brandAccent, 0.25),
                DesignColor::fixedColor(VantrelDesignToken::Color::brandAccent, 0.8), 0.8};
    return {10, DesignColor::semantic(SemanticStyle::primary, 0.06), DesignColor::semantic(SemanticStyle::secondary, 0.14),
            0.8};
}

} // namespace

// The base class starts with the inactive style; updateLook at the end replaces it once the real
// state is known.
TrayQuickToggleTile::TrayQuickToggleTile(TrayTileID tile, QWidget* parent)
    : TrayCardButton(tileStyle(false), parent), tile_(tile)
{
    const TrayTileInfo info = trayTileInfo(tile);
    setObjectName(QStringLiteral("TrayQuickToggleTile"));
    setText(platform::toQString(info.title));
    setAccessibleName(platform::toQString(info.title));
    setMinimumHeight(66);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(7);
    // Together with the equal stretch at the end, this keeps the symbol and title centred
    // vertically when the tile is taller than its minimum.
    column->addStretch(1);
    auto* symbol = new platform::SymbolView(
        platform::toQString(info.symbolName), 16,
        vantrel::design::semanticColor(SemanticStyle::primary, vantrel::design::appearanceOf(*this)));
    column->addWidget(symbol, 0, Qt::AlignLeft);
    column->addWidget(new DesignLabel(platform::toQString(info.title), FontToken{12, FontWeight::semibold},
                                      DesignColor::semantic(SemanticStyle::primary)));
    column->addStretch(1);
    passClicksThrough();
    updateLook();
}

void TrayQuickToggleTile::changeEvent(QEvent* event)
{
    TrayCardButton::changeEvent(event);
    // The active state can depend on whether the appearance is dark, so a palette change means
    // asking again, not just repainting.
    if (event->type() == QEvent::PaletteChange)
        updateLook();
}

void TrayQuickToggleTile::updateLook()
{
    active_ = trayTileIsActive(tile_, vantrel::design::appearanceOf(*this) == vantrel::design::Appearance::dark);
    setStyle(tileStyle(active_));
}

// The grid starts empty and fills on the first showTiles call. It has no parent until the column
// takes it in.
TrayQuickTogglesSection::TrayQuickTogglesSection(VantrelSettingsModel& model, platform::SettingsPanes* panes,
                                                 std::function<void()> onScreenshot, QWidget* parent)
    : QWidget(parent), model_(model), panes_(panes), onScreenshot_(std::move(onScreenshot)), grid_(new QGridLayout),
      notice_(new DesignLabel({}, FontToken{11, FontWeight::regular}, DesignColor::semantic(SemanticStyle::secondary)))
{
    setObjectName(QStringLiteral("TrayQuickToggles"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* heading = new DesignLabel(QStringLiteral("Quick actions"), FontToken{15, FontWeight::semibold},
                                    DesignColor::semantic(SemanticStyle::primary));
    // The flyout's section text inset.
    heading->setContentsMargins(6, 0, 6, 0);
    column->addWidget(heading);
    grid_->setHorizontalSpacing(8);
    grid_->setVerticalSpacing(8);
    // Equal stretch gives both columns the same share of spare width, whatever the length of their
    // titles.
    grid_->setColumnStretch(0, 1);
    grid_->setColumnStretch(1, 1);
    column->addLayout(grid_);
    notice_->setWordWrap(true);
    notice_->setContentsMargins(6, 0, 6, 0);
    notice_->hide();
    column->addWidget(notice_);
}

void TrayQuickTogglesSection::showTiles(const std::vector<TrayTileID>& tiles)
{
    // An unchanged list keeps its existing tiles. shown_ starts empty, so an empty first list also
    // ends here.
    if (tiles == shown_)
        return;
    shown_ = tiles;
    // Deleting a widget also takes it out of the grid, so the cells are free for the new tiles.
    for (TrayQuickToggleTile* tile : tiles_)
        delete tile;
    tiles_.clear();
    // A tile listed twice (a hand-edited file) is shown twice: the grid
    // shows the list as it is.
    for (std::size_t index = 0; index < tiles.size(); ++index) {
        auto* tile = new TrayQuickToggleTile(tiles[index], this);
        // The id is captured by value because the caller's list may be gone by the time of a
        // press.
        connect(tile, &QAbstractButton::clicked, this, [this, id = tiles[index]] { perform(id); });
        // Fills row by row: index 3 goes to row 1, column 1, and with five tiles the last stands
        // alone at the left of row 2.
        grid_->addWidget(tile, static_cast<int>(index / 2), static_cast<int>(index % 2));
        tiles_.push_back(tile);
    }
}

void TrayQuickTogglesSection::perform(TrayTileID tile)
{
    const auto failure = performTrayTile(tile, model_, panes_, onScreenshot_);
    if (failure) {
        notice_->setText(QString::fromStdString(*failure));
        notice_->show();
    } else {
        // A success clears away an earlier failure by hiding the label; its old text stays in it,
        // which is why noticeText checks for hiding first.
        notice_->hide();
    }
}

// isHidden looks at the label's own hidden flag, so a notice still counts while the flyout around
// it is closed.
QString TrayQuickTogglesSection::noticeText() const { return notice_->isHidden() ? QString() : notice_->text(); }

} // namespace tervalin::app
