// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/SnapLayoutPreview.h"

#include "Platform/UI/SystemColors.h"
#include "Tervalin/Settings/Views/SettingsColors.h"

#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignColor.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tervalin::settings {

using vantrel::design::DesignColor;
using vantrel::design::SemanticStyle;

namespace {

// Lays out and paints the preview in the coordinates of its whole size, then shrinks everything
// with one painter scale. sizeHint() is the base from which the height for a width, the minimum
// size, the scale and the tile height are derived. setConfig() stores the configuration and asks
// for a repaint, and painting reads it through tiles() and the two colour methods. A tile's index
// ties the parts together: tiles() and arrangements() must list the kinds of snapping in the same
// order.
constexpr int padding = 12;
constexpr int tileSpacing = 10;
constexpr int miniaturePadding = 8;
constexpr int labelGap = 8;
constexpr int labelHeight = 14;
constexpr double cellSpacing = 3;
// The smallest the preview is drawn at, in a window too narrow for it.
constexpr double smallestScale = 0.75;

// One row of cells; true: highlighted.
using CellRow = std::vector<bool>;

// Half is one row of two cells with the left one highlighted; Layouts is two rows of three. An
// entry needs at least one row and a row at least one cell, since paintEvent() divides by both
// counts.
const std::array<std::vector<CellRow>, 4>& arrangements()
{
    static const std::array<std::vector<CellRow>, 4> cells{{
        {{true, false}},
        {{true, true}, {true, true}},
        {{true}},
        {{true, false, true}, {false, true, false}},
    }};
    return cells;
}

} // namespace

SnapLayoutPreview::SnapLayoutPreview(const vantrel::core::SnappingConfig& config, QWidget* parent)
    : QWidget(parent), config_(config)
{
    setObjectName(QStringLiteral("SnapLayoutPreview"));
    // At most its whole size, less where the column is narrower; as high as
    // its width needs.
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SnapLayoutPreview::setConfig(const vantrel::core::SnappingConfig& config)
{
    config_ = config;
    // A repaint is enough, as no size here depends on the configuration.
    update();
}

std::array<SnapLayoutPreview::Tile, 4> SnapLayoutPreview::tiles() const
{
    return {{{"Half", config_.edgeSnap},
             {"Quarter", config_.cornerSnap},
             {"Max", config_.dragTopMaximize},
             {"Layouts", config_.snapLayouts}}};
}

QSize SnapLayoutPreview::sizeHint() const
{
    const int miniatureHeight = miniatureArea.height() + 2 * miniaturePadding;
    // With the present constants the width is 4 * 142 + 3 * 10 + 2 * 12 = 622, and the height is
    // 88 for the miniature + 8 + 14 + 24 = 134.
    return {4 * tileWidth + 3 * tileSpacing + 2 * padding, miniatureHeight + labelGap + labelHeight + 2 * padding};
}

QSize SnapLayoutPreview::minimumSizeHint() const
{
    // 622 * 0.75 = 466.5 is rounded up to 467, for which heightForWidth() gives 101.
    const int width = static_cast<int>(std::ceil(sizeHint().width() * smallestScale));
    return {width, heightForWidth(width)};
}

int SnapLayoutPreview::heightForWidth(int width) const
{
    // The cap at 1 keeps the height at 134 for widths above 622. Below that it shrinks in
    // proportion and is rounded up, so the scaled drawing is not cut at the bottom.
    const double scale = std::min(1.0, double(width) / sizeHint().width());
    return static_cast<int>(std::ceil(sizeHint().height() * scale));
}

qreal SnapLayoutPreview::drawingScale() const { return std::min(1.0, double(width()) / sizeHint().width()); }

QRect SnapLayoutPreview::tileRect(int index) const
{
    // Tile 0 starts at 12 and tile 3 at 12 + 3 * 152 = 468, ending at 610, which leaves the
    // padding of 12 on the right.
    return {padding + index * (tileWidth + tileSpacing), padding, tileWidth, sizeHint().height() - 2 * padding};
}

QColor SnapLayoutPreview::dotColor(int index) const
{
    // The index must be 0 to 3; at() throws for others, also for a negative one, which the cast
    // turns into a huge number.
    return tiles().at(static_cast<std::size_t>(index)).on
        ? settingsColors().success
        : vantrel::design::resolve(DesignColor::semantic(SemanticStyle::systemSecondary, 0.35), *this);
}

QColor SnapLayoutPreview::titleColor(int index) const
{
    const bool on = tiles().at(static_cast<std::size_t>(index)).on;
    return vantrel::design::resolve(DesignColor::semantic(on ? SemanticStyle::primary : SemanticStyle::secondary),
                                    *this);
}

void SnapLayoutPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on all coordinates are those of the whole size; the pen widths and the text shrink
    // with them.
    painter.scale(drawingScale(), drawingScale());
    QPainterPath card;
    card.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(sizeHint())), 12, 12);
    painter.fillPath(card,
                     vantrel::design::resolve(DesignColor::semantic(SemanticStyle::regularMaterial), *this));

    const QColor accent = settingsColors().brandAccent;
    const QColor secondary = vantrel::design::resolve(DesignColor::semantic(SemanticStyle::systemSecondary), *this);
    QFont titleFont = font();
    // A pixel size ties the text to the label line, 14 high, whatever point size the widget's font
    // has.
    titleFont.setPixelSize(11);
    titleFont.setWeight(QFont::DemiBold);
    for (int index = 0; index < 4; ++index) {
        const QRect tile = tileRect(index);
        const QRectF miniature(tile.left(), tile.top(), miniatureArea.width() + 2 * miniaturePadding,
                               miniatureArea.height() + 2 * miniaturePadding);
        QPainterPath screen;
        screen.addRoundedRect(miniature, 8, 8);
        painter.fillPath(screen, vantrel::design::resolve(DesignColor::semantic(SemanticStyle::primary, 0.05), *this));

        // The cells share the drawing area equally, 3 apart.
        const auto& rows = arrangements()[static_cast<std::size_t>(index)];
        const QRectF area = miniature.adjusted(miniaturePadding, miniaturePadding, -miniaturePadding, -miniaturePadding);
        // The area is 118 by 72, so two rows are (72 - 3) / 2 = 34.5 high each, while a single row
        // gets the full 72. Three cells in a row are likewise (118 - 6) / 3, about 37.3 wide.
        const double rowHeight = (area.height() - cellSpacing * double(rows.size() - 1)) / double(rows.size());
        for (std::size_t row = 0; row < rows.size(); ++row) {
            const auto& cells = rows[row];
            const double cellWidth = (area.width() - cellSpacing * double(cells.size() - 1)) / double(cells.size());
            for (std::size_t cell = 0; cell < cells.size(); ++cell) {
                const QRectF box(area.left() + double(cell) * (cellWidth + cellSpacing),
                                 area.top() + double(row) * (rowHeight + cellSpacing), cellWidth, rowHeight);
                QPainterPath shape;
                shape.addRoundedRect(box, 5, 5);
                const bool highlighted = cells[cell];
                painter.fillPath(
                    shape, highlighted ? platform::withOpacity(accent, 0.82) : platform::withOpacity(secondary, 0.14));
                QPen stroke(highlighted ? platform::withOpacity(accent, 0.95) : platform::withOpacity(secondary, 0.18),
                            1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
                stroke.setMiterLimit(10);
                painter.strokePath(shape, stroke);
            }
        }

        const double labelTop = miniature.bottom() + labelGap;
        // From the second tile on, the pen still has the colour of the title before and would draw
        // an outline around the dot.
        painter.setPen(Qt::NoPen);
        painter.setBrush(dotColor(index));
        painter.drawEllipse(QRectF(tile.left(), labelTop + (labelHeight - 7) / 2.0, 7, 7));
        painter.setFont(titleFont);
        painter.setPen(titleColor(index));
        // The title starts 13 in, which is the dot's 7 and a gap of 6, and its width is reduced by
        // the same 13 to end at the tile's edge.
        painter.drawText(QRectF(tile.left() + 13, labelTop, tileWidth - 13, labelHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(tiles()[static_cast<std::size_t>(index)].title));
    }
}

} // namespace tervalin::settings
