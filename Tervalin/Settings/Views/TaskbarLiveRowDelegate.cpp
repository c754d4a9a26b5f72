// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/TaskbarLiveRowDelegate.h"

#include "Tervalin/Settings/TaskbarListRowTexts.h"
#include "Tervalin/Settings/Views/SettingsColors.h"
#include "Tervalin/Settings/Views/TaskbarLiveWindowModel.h"

#include "Platform/UI/QtText.h"
#include "Platform/UI/SymbolRegistry.h"
#include "VantrelDesign/Appearance.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace tervalin::settings {

using vantrel::design::DesignColor;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;

namespace {

// Works out how tall a live window row is and paints it as a slice of a card. rowHeight adds up
// divider, padding, content and the gap after a card, and sizeHint hands the sum to the view;
// paint and pressableRect then take the same parts off the rectangle the view gives back, so a
// change to one has to reach the others. Texts and symbol come through the index's roles, while
// row kind, card ends and the labels switch are read straight from model_, so both must speak of
// the same model.
constexpr int padding = 10;
constexpr int spacing = 10;
constexpr int symbolColumn = 22;
constexpr qreal symbolSize = 14;
constexpr int dividerInset = 44;
constexpr qreal cardRadius = 8;
constexpr int cardSpacing = 10;
constexpr int capsulePaddingX = 7;
constexpr int capsulePaddingY = 3;

// Resolved anew on every call from the widget's current appearance, so no colour is kept here that
// could go stale.
QColor styleColor(const QWidget& widget, SemanticStyle style, double opacity = 1)
{
    return vantrel::design::resolve(DesignColor::semantic(style, opacity), vantrel::design::appearanceOf(widget));
}

// A group header has no window row and a loose window isn't nested, so both open a card; a nested
// window continues the one above it.
bool startsCard(const TaskbarLiveRow& row)
{
    const auto* window = row.windowRow();
    return !window || !window->nested;
}

void paintSymbol(QPainter& painter, const QRect& content, std::string_view symbol, const QColor& color)
{
    // Centred in its column: (22 - 14) / 2 leaves 4 pixels on the left. The top is rounded to a
    // whole pixel, as an odd height difference would put it on a half.
    const QRectF box(content.left() + (symbolColumn - symbolSize) / 2,
                     std::round(content.top() + (content.height() - symbolSize) / 2), symbolSize, symbolSize);
    platform::SymbolRegistry::standard().paint(painter, box, symbol, color);
}

// Text drawn from the right edge leftwards; returns where it begins.
int paintRightAligned(QPainter& painter, const QRect& content, int right, const QString& text, const QFont& font,
                      const QFontMetrics& metrics, const QColor& color)
{
    // The rectangle is exactly as wide as the text, so `metrics` must belong to `font`, or the
    // text would be cut or end off the edge.
    const int width = metrics.horizontalAdvance(text);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRect(right - width, content.top(), width, content.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     text);
    return right - width;
}

} // namespace

// The metrics are built from the fonts, which works because the header declares the fonts first;
// members are initialised in declaration order, whatever the order written here.
TaskbarLiveRowDelegate::TaskbarLiveRowDelegate(const TaskbarLiveWindowModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model),
      nameFont_(vantrel::design::fontFor(FontToken{13, FontWeight::medium})),
      detailFont_(vantrel::design::fontFor(FontToken{11})),
      countFont_(vantrel::design::fontFor(FontToken{11, FontWeight::semibold})), nameMetrics_(nameFont_),
      detailMetrics_(detailFont_), countMetrics_(countFont_)
{
}

// The tallest part wins. With a name line of 16 and a detail line of 14, labels need 16 + 2 + 14 =
// 32, more than a capsule's 14 + 6 = 20. Whether "Minimized" shows plays no part, so minimising a
// window moves no row.
int TaskbarLiveRowDelegate::contentHeight(const TaskbarLiveRow& row) const
{
    int height = std::max(static_cast<int>(symbolSize), detailMetrics_.height());
    if (model_.showsLabels())
        height = std::max(height, nameMetrics_.height() + 2 + detailMetrics_.height());
    if (row.isGroup())
        height = std::max(height, countMetrics_.height() + 2 * capsulePaddingY);
    return height;
}

int TaskbarLiveRowDelegate::spaceBelow(int row) const
{
    // The last row gets no gap, so the list ends flush with its last card.
    return model_.row(row).endsCard && row + 1 < model_.rowCount() ? cardSpacing : 0;
}

int TaskbarLiveRowDelegate::rowHeight(int row) const
{
    const TaskbarLiveRow& shown = model_.row(row);
    // A nested row with 32 of content that ends a card, with another card after it, takes 1 + 20 +
    // 32 + 10 = 63.
    return (startsCard(shown) ? 0 : 1) + 2 * padding + contentHeight(shown) + spaceBelow(row);
}

QSize TaskbarLiveRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // The width is the view's: a non-wrapping list stretches its rows.
    return {1, rowHeight(index.row())};
}

QRect TaskbarLiveRowDelegate::pressableRect(const QRect& rowRect, int row) const
{
    // Of the 63 pixels in rowHeight's example, 1 goes to the divider and 10 to the gap, leaving 52
    // to press.
    return rowRect.adjusted(0, startsCard(model_.row(row)) ? 0 : 1, 0, -spaceBelow(row));
}

void TaskbarLiveRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Colours depend on the widget, so the option must carry one.
    const QWidget& widget = *option.widget;
    const TaskbarLiveRow& row = model_.row(index.row());
    const QRect card = option.rect.adjusted(0, 0, 0, -spaceBelow(index.row()));
    // The view paints its other rows with the same painter; the restore at the end undoes the
    // font, pen, brush, clip and hints set on the way.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A card spans several rows: each paints its slice of one rounded
    // rectangle, the corners only where the card begins and ends.
    QRectF shape(card);
    // Pushing an edge out by 16, twice the radius, carries its rounded corners outside the clip,
    // so this side of the slice comes out straight and joins its neighbour.
    if (!startsCard(row))
        shape.setTop(shape.top() - 2 * cardRadius);
    if (!row.endsCard)
        shape.setBottom(shape.bottom() + 2 * cardRadius);
    QPainterPath material;
    material.addRoundedRect(shape, cardRadius, cardRadius);
    // Without the clip, the pushed-out shape would paint over the rows above and below.
    painter->setClipRect(card);
    painter->fillPath(material, styleColor(widget, SemanticStyle::regularMaterial));
    painter->setClipping(false);
    QRect content = card.adjusted(padding, padding, -padding, -padding);
    if (!startsCard(row)) {
        painter->fillRect(QRect(card.left() + dividerInset, card.top(), card.width() - dividerInset, 1),
                          styleColor(widget, SemanticStyle::quaternary));
        // The divider's pixel comes off as well, which leaves exactly contentHeight: a card part
        // of 53 less 20 of padding less 1 is 32.
        content.setTop(content.top() + 1);
    }
    painter->setRenderHint(QPainter::TextAntialiasing);
    paintContent(*painter, widget, content, index, !startsCard(row));
    // The row Return or Space would press, while the list has the keyboard.
    if (option.state & QStyle::State_HasFocus) {
        // The pen is 2 wide and centred on its path, so moving the path in by 1 keeps the whole
        // ring inside the pressable part.
        painter->setPen(QPen(settingsColors().brandAccent, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(pressableRect(option.rect, index.row())).adjusted(1, 1, -1, -1), cardRadius,
                                 cardRadius);
    }
    painter->restore();
}

void TaskbarLiveRowDelegate::paintContent(QPainter& painter, const QWidget& widget, const QRect& content,
                                          const QModelIndex& index, bool nested) const
{
    const QString symbol = index.data(TaskbarLiveWindowModel::SymbolRole).toString();
    // Kept in a named variable because the view passed to paintSymbol points into its bytes.
    const QByteArray symbolName = symbol.toUtf8();
    paintSymbol(painter, content, std::string_view(symbolName.constData(), static_cast<std::size_t>(symbolName.size())),
                styleColor(widget, nested ? SemanticStyle::secondary : SemanticStyle::primary));
    const QColor secondary = styleColor(widget, SemanticStyle::secondary);
    // QRect::right() is left + width - 1, so one is added to get the true edge: from 10 and 200
    // wide, 209 becomes 210. From here `right` moves leftwards past each item painted, and the two
    // lines get what remains.
    int right = content.right() + 1;
    if (index.data(TaskbarLiveWindowModel::MinimizedRole).toBool())
        right = paintRightAligned(painter, content, right, platform::toQString(minimizedText), detailFont_,
                                  detailMetrics_, secondary)
            - spacing;
    // A group's count on a capsule of the secondary colour.
    const QVariant count = index.data(TaskbarLiveWindowModel::CountRole);
    // The model gives an invalid variant for window rows, so they get no capsule.
    if (count.isValid()) {
        const QString text = count.toString();
        const int capsuleWidth = countMetrics_.horizontalAdvance(text) + 2 * capsulePaddingX;
        const int capsuleHeight = countMetrics_.height() + 2 * capsulePaddingY;
        const QRectF capsule(right - capsuleWidth, content.top() + (content.height() - capsuleHeight) / 2.0,
                             capsuleWidth, capsuleHeight);
        QPainterPath capsuleShape;
        // A radius of half the height turns the short sides into half circles.
        capsuleShape.addRoundedRect(capsule, capsuleHeight / 2.0, capsuleHeight / 2.0);
        painter.fillPath(capsuleShape, styleColor(widget, SemanticStyle::systemSecondary, 0.12));
        painter.setFont(countFont_);
        painter.setPen(secondary);
        painter.drawText(capsule, Qt::AlignCenter, text);
        right = static_cast<int>(capsule.left()) - spacing;
    }
    // contentHeight reserves room for the two lines under this same condition.
    if (!model_.showsLabels())
        return;
    const int left = content.left() + symbolColumn + spacing;
    const QRect lines(left, content.top(), right - left, content.height());
    // Centres both lines as one block. The sum, with its gap of 2, is the one contentHeight uses;
    // change them together or the lines no longer fit the row.
    const int top = lines.top() + (lines.height() - (nameMetrics_.height() + 2 + detailMetrics_.height())) / 2;
    painter.setFont(nameFont_);
    painter.setPen(styleColor(widget, SemanticStyle::primary));
    // Elided to the width left over, so a long title stops short of the capsule and "Minimized"
    // instead of running under them.
    painter.drawText(QRect(lines.left(), top, lines.width(), nameMetrics_.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics_.elidedText(index.data(TaskbarLiveWindowModel::FirstLineRole).toString(),
                                             Qt::ElideRight, lines.width()));
    painter.setFont(detailFont_);
    painter.setPen(secondary);
    painter.drawText(QRect(lines.left(), top + nameMetrics_.height() + 2, lines.width(), detailMetrics_.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     detailMetrics_.elidedText(index.data(TaskbarLiveWindowModel::SecondLineRole).toString(),
                                               Qt::ElideRight, lines.width()));
}

} // namespace tervalin::settings
