// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/Views/PointerDeviceChooserView.h"

#include "Platform/UI/SystemColors.h"
#include "Tervalin/Settings/Views/SettingsColors.h"

#include "Platform/UI/QtText.h"
#include "Platform/UI/SymbolView.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace tervalin::input_settings {

namespace {

using vantrel::design::DesignColor;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;

// Shows the pointer devices as a grid of chips and reports which one is clicked. show() compares
// the new chips and selection with the last ones shown and, on a difference, replaces all the
// buttons. A button's selected look is fixed when it is built, so a new selection also needs new
// buttons. A click hands the chip's selection to the choose callback; the highlight moves once the
// owner calls show() again with that selection. accentColor() serves both the icon and the square
// painted behind it.
QColor accentColor(ChipAccent accent, const QWidget& widget)
{
    if (accent == ChipAccent::brandAccent)
        return settings::settingsColors().brandAccent;
    return vantrel::design::semanticColor(SemanticStyle::systemSecondary, vantrel::design::appearanceOf(widget));
}

} // namespace

PointerDeviceChipButton::PointerDeviceChipButton(PointerDeviceChip chip, bool selected, QWidget* parent)
    : QAbstractButton(parent), chip_(std::move(chip)), selected_(selected)
{
    setObjectName(QStringLiteral("pointerDeviceChip"));
    // paintEvent() does not draw this text; the title label below is what the user sees.
    setText(platform::toQString(chip_.title));
    setAccessibleName(platform::toQString(chip_.title));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(42);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(9, 0, 9, 0);
    row->setSpacing(8);
    const QColor accent = accentColor(chip_.accent, *this);
    auto* icon = new platform::SymbolView(platform::toQString(chip_.symbolName), 14,
                                          selected_ ? QColor(Qt::white) : accent, this);
    // The symbol is white while selected because paintEvent() then fills its square with the full
    // accent. Unselected, the accent symbol sits on a 14 percent tint of the same colour.
    icon->setObjectName(QStringLiteral("pointerDeviceChipIcon"));
    icon->setFixedSize(24, 24);
    // Mouse events pass through to the button underneath, so a click on the icon counts as a click
    // on the chip. The labels and the check mark are set the same way.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title
        = new vantrel::design::DesignLabel(platform::toQString(chip_.title), FontToken{12, FontWeight::semibold},
                                           DesignColor::semantic(SemanticStyle::primary), this);
    title->setObjectName(QStringLiteral("pointerDeviceChipTitle"));
    auto* subtitle
        = new vantrel::design::DesignLabel(platform::toQString(chip_.subtitle), FontToken{10, FontWeight::medium},
                                           DesignColor::semantic(SemanticStyle::secondary), this);
    subtitle->setObjectName(QStringLiteral("pointerDeviceChipSubtitle"));
    for (QLabel* label : {static_cast<QLabel*>(title), static_cast<QLabel*>(subtitle)}) {
        // Titles and subtitles are shown literally. With Qt's default format, text that looks like
        // markup would be rendered as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(label);
    }
    row->addLayout(texts, 1);
    if (selected_) {
        auto* check = new platform::SymbolView(QStringLiteral("checkmark"), 10, settings::settingsColors().success, this);
        check->setObjectName(QStringLiteral("pointerDeviceChipCheck"));
        check->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(check);
    }
}

// Paints just the background, the outline and the icon's square; the child widgets draw the symbol
// and texts on top.
void PointerDeviceChipButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor brand = settings::settingsColors().brandAccent;
    const QColor secondary =
        vantrel::design::semanticColor(SemanticStyle::systemSecondary, vantrel::design::appearanceOf(*this));
    QPainterPath shape;
    // The half-pixel inset keeps the 1-wide outline inside the widget: at width 180 the path runs
    // from 0.5 to 179.5 and the stroke covers 0 to 180.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(shape, selected_ ? platform::withOpacity(brand, 0.15) : platform::withOpacity(secondary, 0.08));
    if (selected_)
        painter.strokePath(shape, QPen(brand, 1));
    // The icon's square behind the symbol.
    const QRectF square(9, (height() - 24) / 2.0, 24, 24);
    QPainterPath iconShape;
    iconShape.addRoundedRect(square, 7, 7);
    const QColor accent = accentColor(chip_.accent, *this);
    painter.fillPath(iconShape, selected_ ? accent : platform::withOpacity(accent, 0.14));
}

PointerDeviceChooserView::PointerDeviceChooserView(std::function<void(const PointerSelection&)> choose,
                                                   std::function<void()> refresh, QWidget* parent)
    : QWidget(parent), choose_(std::move(choose))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(8);
    grid_->setVerticalSpacing(8);
    grid_->setColumnStretch(0, 1);
    grid_->setColumnStretch(1, 1);
    column->addLayout(grid_);
    auto* refreshRow = new QHBoxLayout;
    refreshRow->addStretch(1);
    auto* refreshButton = new QPushButton(QStringLiteral("Refresh devices"), this);
    refreshButton->setObjectName(QStringLiteral("refreshDevicesButton"));
    refreshButton->setFlat(true);
    refreshButton->setFont(vantrel::design::fontFor(FontToken{11}));
    // The callback lives in this connection, not in a member. It is called without a check, so it
    // must not be empty; the same holds for choose_.
    connect(refreshButton, &QPushButton::clicked, this, [refresh = std::move(refresh)] { refresh(); });
    refreshRow->addWidget(refreshButton);
    column->addLayout(refreshRow);
}

void PointerDeviceChooserView::show(const std::vector<PointerDeviceChip>& chips, const PointerSelection& selection)
{
    // shownSelection_ starts empty, so the first call gets past this test even with no chips.
    if (chips == shownChips_ && shownSelection_ == selection)
        return;
    // A change of selection alone is not logged. Two chips titled A and B give "A, B".
    if (chips != shownChips_) {
        std::string listed;
        for (const PointerDeviceChip& chip : chips)
            listed += (listed.empty() ? "" : ", ") + chip.title;
        vantrel::core::VantrelLogger::app().notice("Pointer devices listed: " + listed);
    }
    shownChips_ = chips;
    shownSelection_ = selection;
    // chipButtons() returns its own vector, so taking buttons out of the grid does not disturb
    // this loop.
    for (PointerDeviceChipButton* button : chipButtons()) {
        grid_->removeWidget(button);
        button->hide();
        // show() can run inside the click of one of these buttons, when the choose callback leads
        // back here. Deleting at once would destroy the sender during its own signal. Until the
        // event loop deletes it the button is still a child of this view, hence the hide() above.
        button->deleteLater();
    }
    int index = 0;
    for (const PointerDeviceChip& chip : chips) {
        auto* button = new PointerDeviceChipButton(chip, chip.selection == selection, this);
        // The selection is copied into the handler, so it does not depend on the caller's chips
        // staying alive.
        connect(button, &QAbstractButton::clicked, this, [this, choice = chip.selection] { choose_(choice); });
        // Fills row by row: index 3 lands in row 1, column 1.
        grid_->addWidget(button, index / 2, index % 2);
        ++index;
    }
}

// Walks the grid rather than the view's children, which leaves out old buttons that show() has
// removed but Qt has not yet deleted. The order is that of the chips.
std::vector<PointerDeviceChipButton*> PointerDeviceChooserView::chipButtons() const
{
    std::vector<PointerDeviceChipButton*> buttons;
    for (int index = 0; index < grid_->count(); ++index) {
        if (auto* button = qobject_cast<PointerDeviceChipButton*>(grid_->itemAt(index)->widget()))
            buttons.push_back(button);
    }
    return buttons;
}

} // namespace tervalin::input_settings
