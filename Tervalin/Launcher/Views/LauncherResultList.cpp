// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/Views/LauncherResultList.h"

#include "Tervalin/Launcher/Views/LauncherIcons.h"
#include "Tervalin/Launcher/Views/LauncherShadow.h"
#include "Tervalin/Launcher/Views/LauncherTileDelegate.h"

#include "Platform/Foundation/Overloaded.h"
#include "Platform/UI/QtText.h"
#include "Platform/UI/SymbolRegistry.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

namespace tervalin::app {

namespace {

QColor secondaryText() { return launcherWhite(0.55); }

// Shared by the painting and by launcherResultTitleLines, so that text is measured in the font it
// is drawn in; change the fonts only here.
QFont titleFont() { return launcherFont(14, QFont::DemiBold); }
QFont subtitleFont() { return launcherFont(11, QFont::Normal); }

// One result row: icon or section symbol, two lines of text, the "return"
// glyph at the end; accent fill and outline when selected.
class ResultRowDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Everything is placed from the row's rectangle: the lead from the left, the glyph from the
    // right, and the text in what remains. The painter is shared by all rows, so its state is
    // saved first and restored at the end.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = index.data(LauncherResultModel::selectedRole).toBool();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The gap to the next row is part of the item and is cut off at the bottom here. The
        // half-pixel inset keeps the 1-wide outline inside.
        const QRectF row = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5 - LauncherResultList::rowSpacing);
        QPainterPath shape;
        shape.addRoundedRect(row, 10, 10);
        painter->fillPath(shape, selected ? launcherAccent(0.24) : launcherWhite(0.07));
        painter->strokePath(shape, QPen(selected ? launcherAccent(0.88) : launcherWhite(0.08), 1));

        const QRectF lead(row.left() + 12, row.center().y() - 18, 36, 36);
        const QString symbol = index.data(LauncherResultModel::symbolRole).toString();
        // Only settings sections answer symbolRole; applications and files give an empty text and
        // are drawn with their icon.
        if (symbol.isEmpty()) {
            paintLauncherIcon(*painter, index.data(Qt::DecorationRole).value<QIcon>(), lead);
        } else {
            QPainterPath square;
            square.addRoundedRect(lead, 9, 9);
            painter->fillPath(square, launcherAccent(0.18));
            platform::SymbolRegistry::standard().paint(*painter, lead.adjusted(8, 8, -8, -8), symbol.toStdString(),
                                                       launcherAccent());
        }
        const QRectF glyph(row.right() - 12 - 14, row.center().y() - 7, 14, 14);
        platform::SymbolRegistry::standard().paint(*painter, glyph, "return", secondaryText());

        // Leaves 13 on both sides of the text. In a row from 0 to 600 the lead ends at 48 and the
        // glyph starts at 574, so the text starts at 61 and is 574 - 13 - 48 - 13 = 500 wide.
        const QRectF text(lead.right() + 13, row.top(), glyph.left() - 13 - lead.right() - 13, row.height());
        painter->setFont(titleFont());
        painter->setPen(launcherWhite(0.92));
        const QStringList lines = launcherResultTitleLines(index.data(Qt::DisplayRole).toString(), text.width());
        const double titleHeight = QFontMetricsF(titleFont()).lineSpacing() * static_cast<double>(lines.size());
        const double subtitleHeight = QFontMetricsF(subtitleFont()).height();
        // Centres title and subtitle as one block with 2 between them: two title lines of 18 and a
        // subtitle of 14 make 52, so the block starts 26 above the middle.
        const double top = text.center().y() - (titleHeight + 2 + subtitleHeight) / 2;
        painter->drawText(QRectF(text.left(), top, text.width(), titleHeight), Qt::AlignLeft | Qt::AlignTop,
                          lines.join(QLatin1Char('\n')));
        painter->setFont(subtitleFont());
        painter->setPen(secondaryText());
        painter->drawText(QRectF(text.left(), top + titleHeight + 2, text.width(), subtitleHeight),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetricsF(subtitleFont()).elidedText(index.data(LauncherResultModel::subtitleRole).toString(),
                                                                 Qt::ElideRight, text.width()));
        painter->restore();
    }

    // The height includes the gap that paint() leaves clear below the row, so the two must change
    // together.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {200, LauncherResultList::rowHeight + LauncherResultList::rowSpacing};
    }
};

} // namespace

// The title gets the lines that fit above the subtitle and the 2 between them. With 40 left and a
// line spacing of 18, 40 / 18 rounds down to 2 lines; with only 15 left it would be 0, and the
// title still gets one.
QStringList launcherResultTitleLines(const QString& title, double width)
{
    const double room = LauncherResultList::rowHeight - 2 - QFontMetricsF(subtitleFont()).height();
    const int fitting = static_cast<int>(std::floor(room / QFontMetricsF(titleFont()).lineSpacing()));
    return launcherTextLines(title, titleFont(), width, std::max(1, fitting));
}

LauncherResultModel::LauncherResultModel(LauncherIcons& icons, QObject* parent)
    : QAbstractListModel(parent), icons_(icons)
{
}

// The same items again cause no reset, so the view isn't laid out anew. The selected row number is
// left alone, even when the new list is shorter.
void LauncherResultModel::setItems(std::vector<StartLauncherSearchItem> items)
{
    if (items == items_)
        return;
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

void LauncherResultModel::setSelectedRow(int row)
{
    if (row == selected_)
        return;
    const int before = selected_;
    selected_ = row;
    // Either row may lie outside the list: a negative one selects nothing, and the old one may be
    // past the end after setItems. Such rows are skipped, as they have no tile to repaint.
    for (const int changed : {before, row})
        if (changed >= 0 && changed < rowCount())
            emit dataChanged(index(changed), index(changed), {selectedRole});
}

int LauncherResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant LauncherResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const StartLauncherSearchItem& item = items_[static_cast<std::size_t>(index.row())];
    // Answered before the visit because it depends on the row alone, not on the kind of item.
    if (role == selectedRole)
        return index.row() == selected_;
    // Each kind of item has its own handler, and a kind added to the variant won't compile until
    // it gets one. The handlers name QVariant as their result because std::visit needs the same
    // return type from all of them.
    return std::visit(
        platform::Overloaded{
            [&](const LauncherAppRecord& app) -> QVariant {
                switch (role) {
                case Qt::DisplayRole: return QString::fromStdString(app.name);
                case subtitleRole:
                    // An application without a bundle ID shows its path instead.
                    return QString::fromStdString(app.bundleID ? *app.bundleID : app.url.string());
                case Qt::DecorationRole: return icons_.app(app);
                default: return {};
                }
            },
            [&](SettingsSection section) -> QVariant {
                const SettingsSectionInfo& info = settingsSectionInfo(section);
                switch (role) {
                case Qt::DisplayRole: return platform::toQString(info.title);
                case subtitleRole: return QStringLiteral("Setting");
                case symbolRole: return platform::toQString(info.symbolName);
                default: return {};
                }
            },
            [&](const LauncherFileRecord& file) -> QVariant {
                switch (role) {
                case Qt::DisplayRole: return QString::fromStdString(file.name);
                case subtitleRole:
                    // Shows the kind and the folder, without the name already in the title: a
                    // "Text" file at /srv/docs/a.txt gives "Text - /srv/docs". The tooltip has the
                    // full path.
                    return QString::fromStdString(file.kind + " - " + file.url.parent_path().string());
                case Qt::ToolTipRole: return QString::fromStdString(file.url.string());
                case Qt::DecorationRole: return icons_.file(file);
                default: return {};
                }
            },
        },
        item.value);
}

// The view's own selection and focus are off; the selected row is the one set through the model's
// setSelectedRow and drawn by the delegate.
LauncherResultList::LauncherResultList(LauncherIcons& icons, QWidget* parent)
    : QListView(parent), model_(new LauncherResultModel(icons, this))
{
    setModel(model_);
    setItemDelegate(new ResultRowDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

void LauncherResultList::mousePressEvent(QMouseEvent* event)
{
    click_.press(*event, indexAt(event->position().toPoint()));
    event->accept();
}

// Rows and items share one order, so the clicked row indexes items() directly. The callback
// receives a reference into the model's list, so it must copy what it needs before it calls
// setItems.
void LauncherResultList::mouseReleaseEvent(QMouseEvent* event)
{
    const std::optional<int> clicked = click_.release(*event, indexAt(event->position().toPoint()));
    if (clicked && onActivate)
        onActivate(model_->items()[static_cast<std::size_t>(*clicked)]);
    event->accept();
}

void LauncherResultList::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex at = indexAt(event->pos());
    if (!at.isValid() || !onContextMenu)
        return;
    // Only applications have a context menu; a right-click on a setting or a file does nothing.
    if (const auto* app = std::get_if<LauncherAppRecord>(&model_->items()[static_cast<std::size_t>(at.row())].value))
        onContextMenu(*app, event->globalPos());
}

} // namespace tervalin::app
