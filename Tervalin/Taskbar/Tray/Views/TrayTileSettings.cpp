// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/Views/TrayTileSettings.h"

#include "Tervalin/Taskbar/Tray/TrayQuickToggles.h"

#include "Platform/UI/QtText.h"
#include "Platform/UI/SymbolRegistry.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"
#include "VantrelDesign/StatusDot.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace tervalin::app {

using vantrel::core::TrayTileID;
using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;
using vantrel::design::VantrelDesignToken;
using vantrel::design::VantrelStatus;

namespace {

// Gives the tray's setting tiles their on and off looks and lays them out in a grid that follows
// the available width. A tile starts in its off look; setOn() then switches the card style, the
// symbol box and the status dot together, so that the three agree. The grid works out its column
// count anew on each add() and resize, and arrange() moves the tiles only when that count or the
// number of tiles has changed.
constexpr DesignColor accent(double opacity)
{
    return DesignColor::fixedColor(VantrelDesignToken::Color::brandAccent, opacity);
}

// Both looks share the 10 and the 0.8, so a switch changes colours alone.
TrayCardStyle tileSettingStyle(bool on)
{
    return on ? TrayCardStyle{10, DesignColor::semantic(SemanticStyle::primary, 0.07), accent(0.35), 0.8}
              : TrayCardStyle{10, DesignColor::semantic(SemanticStyle::primary, 0.04),
                              DesignColor::semantic(SemanticStyle::secondary, 0.12), 0.8};
}

// The tile's symbol on its own small rounded square, in the accent while
// the tile is on.
class TileSymbolBox : public QWidget {
public:
    TileSymbolBox(QString symbol, QWidget* parent) : QWidget(parent), symbol_(std::move(symbol)) { setFixedSize(28, 28); }

    void setOn(bool on)
    {
        on_ = on;
        // paintEvent() picks the colours from on_, so the new state shows only after a repaint.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto appearance = vantrel::design::appearanceOf(*this);
        QPainterPath square;
        square.addRoundedRect(QRectF(rect()), 7, 7);
        painter.fillPath(square, vantrel::design::resolve(
                                     on_ ? accent(0.18) : DesignColor::semantic(SemanticStyle::secondary, 0.1),
                                     appearance));
        const QColor color = vantrel::design::resolve(on_ ? accent(1) : DesignColor::semantic(SemanticStyle::secondary),
                                                      appearance);
        // The view passed to paint() points into this array, which therefore has to live until
        // that call returns.
        const QByteArray name = symbol_.toUtf8();
        // The symbol's square is centred in the fixed 28 by 28 box: 6.5 + 15 + 6.5 = 28.
        platform::SymbolRegistry::standard().paint(painter, QRectF(6.5, 6.5, 15, 15),
                                                   std::string_view(name.constData(), name.size()), color);
    }

private:
    QString symbol_;
    bool on_ = false;
};

} // namespace

TrayTileSetting::TrayTileSetting(TrayTileID tile, QWidget* parent)
    : TrayCardButton(tileSettingStyle(false), parent), tile_(tile), dot_(new vantrel::design::StatusDot(VantrelStatus::off))
{
    const TrayTileInfo info = trayTileInfo(tile);
    setObjectName(QStringLiteral("TrayTileSetting"));
    setText(platform::toQString(info.title));
    setAccessibleName(platform::toQString(info.title));
    setFixedHeight(58);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    symbolBox_ = new TileSymbolBox(platform::toQString(info.symbolName), this);
    row->addWidget(symbolBox_);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(new DesignLabel(platform::toQString(info.title), FontToken{13, FontWeight::semibold},
                                      DesignColor::semantic(SemanticStyle::primary)));
    titles->addWidget(new DesignLabel(platform::toQString(info.settingsSubtitle), FontToken{11, FontWeight::regular},
                                      DesignColor::semantic(SemanticStyle::secondary)));
    // The labels were made without a parent; joining the row makes them children of the tile,
    // which then deletes them.
    row->addLayout(titles);
    row->addStretch(1);
    row->addWidget(dot_);
    passClicksThrough();
}

void TrayTileSetting::setOn(bool on)
{
    on_ = on;
    setStyle(tileSettingStyle(on));
    // The cast holds because the constructor stores nothing but a TileSymbolBox here.
    static_cast<TileSymbolBox*>(symbolBox_)->setOn(on);
    dot_->setStatus(on ? VantrelStatus::active : VantrelStatus::off);
}

TrayTileSettingsGrid::TrayTileSettingsGrid(QWidget* parent) : QWidget(parent), grid_(new QGridLayout(this))
{
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(spacing);
    grid_->setVerticalSpacing(spacing);
}

void TrayTileSettingsGrid::add(QWidget* tile)
{
    // The tile goes in first: columnsFor() must count its width, and the grown list is what gets
    // arrange() past its early return.
    tiles_.push_back(tile);
    arrange(columnsFor(width()));
}

void TrayTileSettingsGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange(columnsFor(width()));
}

// Columns number one more than the gaps between them, so one spacing is added to the width before
// dividing. With columns of 148, a width of 464 gives 474 / 158 = 3, and 463 gives 2. The result
// is at least 1, which arrange() needs as its divisor.
int TrayTileSettingsGrid::columnsFor(int width) const
{
    int column = minimumColumnWidth;
    for (const QWidget* tile : tiles_)
        column = std::max(column, tile->sizeHint().width());
    return std::max(1, (width + spacing) / (column + spacing));
}

void TrayTileSettingsGrid::arrange(int columns)
{
    if (columns == columns_ && arranged_ == tiles_.size())
        return;
    for (QWidget* tile : tiles_)
        grid_->removeWidget(tile);
    // The loop also covers columns that are no longer used: going from 3 to 2, column 2 gets
    // stretch 0, or it would go on claiming a share of the width while empty.
    for (int column = 0; column < std::max(columns, columns_); ++column)
        grid_->setColumnStretch(column, column < columns ? 1 : 0);
    // Row by row: with 3 columns, the tile at index 4 lands in row 1, column 1.
    for (std::size_t index = 0; index < tiles_.size(); ++index)
        grid_->addWidget(tiles_[index], static_cast<int>(index) / columns, static_cast<int>(index) % columns);
    columns_ = columns;
    arranged_ = tiles_.size();
}

} // namespace tervalin::app
