// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/Views/ScrollPreviewCard.h"

#include "Tervalin/InputSettings/Views/PointerPanelParts.h"

#include "Tervalin/Settings/Views/PanelBlocks.h"
#include "Tervalin/Settings/Views/SettingsColors.h"

#include "Platform/UI/SymbolView.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tervalin::input_settings {

namespace {

using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;

// Only the secondary colour is resolved against the widget; the other cases do not use it. That
// case leaves the switch and shares the last line with any value outside the enumeration, so there
// is a colour to return for every input.
QColor badgeColor(PreviewFileColor color, const QWidget& widget)
{
    switch (color) {
    case PreviewFileColor::danger:
        return settings::settingsColors().danger;
    case PreviewFileColor::warning:
        return settings::settingsColors().warning;
    case PreviewFileColor::cyan:
        return QColor(50, 173, 230);
    case PreviewFileColor::purple:
        return QColor(175, 82, 222);
    case PreviewFileColor::secondary:
        break;
    }
    return vantrel::design::resolve(DesignColor::semantic(SemanticStyle::systemSecondary), widget);
}

// Copies the file's texts and colour into the row, so nothing in it refers to the file afterwards.
// The fixed height matters to the list, whose own height is chosen to show only part of the rows.
QWidget* fileRow(const PreviewFile& file, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("previewFileRow"));
    row->setFixedHeight(28);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(10);
    // The lambda takes the colour by value because it can be called after this function has
    // returned, when the reference to the file may no longer hold.
    auto* badge = new settings::RoundedFill(
        3, [color = file.color](const QWidget& widget) { return badgeColor(color, widget); }, row);
    badge->setFixedSize(16, 18);
    layout->addWidget(badge);
    layout->addWidget(new DesignLabel(QString::fromStdString(file.title), FontToken{12, FontWeight::medium},
                                      DesignColor::semantic(SemanticStyle::primary), row));
    // Takes up the spare width, which puts the sizes in a column at the right edge however long
    // the titles are.
    layout->addStretch(1);
    layout->addWidget(new DesignLabel(QString::fromStdString(file.size), FontToken{10, FontWeight::medium},
                                      DesignColor::semantic(SemanticStyle::tertiary), row));
    return row;
}

} // namespace

// Builds the whole card once; afterwards only the badge text changes. The files are read here and
// not kept, so later changes to the array do not show.
ScrollPreviewCard::ScrollPreviewCard(const std::array<PreviewFile, 5>& files, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("scrollPreviewCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QWidget* card = materialCard(this);
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new settings::RoundedFill(
        0,
        [](const QWidget& widget) {
            return vantrel::design::resolve(DesignColor::semantic(SemanticStyle::systemSecondary, 0.08), widget);
        },
        card);
    header->setFixedHeight(34);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 0, 12, 0);
    headerRow->setSpacing(6);
    headerRow->addWidget(new platform::SymbolView(QStringLiteral("arrow.up.and.down"), 12,
                                                  palette().color(QPalette::WindowText), header));
    headerRow->addWidget(new DesignLabel(QStringLiteral("Scroll here to feel it."), FontToken{12, FontWeight::semibold},
                                         DesignColor::semantic(SemanticStyle::primary), header));
    headerRow->addStretch(1);
    auto* capsule = new settings::RoundedFill(
        9,
        [](const QWidget& widget) {
            return vantrel::design::resolve(DesignColor::semantic(SemanticStyle::systemSecondary, 0.12), widget);
        },
        header);
    auto* capsuleRow = new QHBoxLayout(capsule);
    capsuleRow->setContentsMargins(8, 4, 8, 4);
    // Has no text until the first setBadge(). The capsule's layout adds its margins around the
    // label, so the capsule follows the length of the text.
    badge_ = new DesignLabel({}, FontToken{10, FontWeight::semibold}, DesignColor::semantic(SemanticStyle::secondary),
                             capsule);
    badge_->setObjectName(QStringLiteral("scrollPreviewBadge"));
    capsuleRow->addWidget(badge_);
    headerRow->addWidget(capsule);
    column->addWidget(header);

    list_ = new QScrollArea(card);
    list_->setObjectName(QStringLiteral("scrollPreviewList"));
    list_->setFrameShape(QFrame::NoFrame);
    // Five rows of 28 make 140, so a view of 88 shows about three of them and leaves 52 to scroll.
    // A list as tall as its rows would give the wheel nothing to move.
    list_->setFixedHeight(88);
    // Lets the rows follow the viewport's width. Their fixed heights still hold, so the content
    // stays taller than the view.
    list_->setWidgetResizable(true);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rows = new QWidget(list_);
    rows->setAutoFillBackground(false);
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    for (const PreviewFile& file : files)
        rowsLayout->addWidget(fileRow(file, rows));
    // The layout has to be on the widget before this call, or the rows would not show. The scroll
    // area owns the widget from here.
    list_->setWidget(rows);
    list_->viewport()->setAutoFillBackground(false);
    column->addWidget(list_);
}

// The label is the only store for this text; badge() reads it back from there.
void ScrollPreviewCard::setBadge(const QString& text) { badge_->setText(text); }

QString ScrollPreviewCard::badge() const { return badge_->text(); }

} // namespace tervalin::input_settings
