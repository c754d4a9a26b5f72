// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/CaptureSheetFrame.h"

#include "Tervalin/Settings/Views/KeyChordSlot.h"
#include "Tervalin/Settings/Views/PanelBlocks.h"
#include "Tervalin/Settings/Views/PanelLabels.h"

#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tervalin::settings {

using vantrel::design::FontToken;
using vantrel::design::FontWeight;

// Builds the layout shared by the shortcut sheets and hands back the parts a sheet still has to
// fill or connect. Cancel and Save come from the same button helper, which a sheet can also use
// for buttons it adds to the card. No click is connected here, so the calling sheet has to do
// that.
QPushButton* captureSheetButton(const QString& text)
{
    auto* button = new QPushButton(text);
    button->setFocusPolicy(Qt::NoFocus);
    // Push buttons inside a dialog are auto-default unless told otherwise, and Return would then
    // click one.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

CaptureSheetFrame buildCaptureSheetFrame(QDialog& sheet, const QString& title, const QString& instruction,
                                         QWidget* lineBelowCard)
{
    sheet.setWindowTitle(title);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.setFixedWidth(520);
    auto* column = new QVBoxLayout(&sheet);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);

    // These widgets have no parent yet; the layouts below give them one. The card's layout stays
    // null until the card exists.
    CaptureSheetFrame frame{new KeyChordSlot, nullptr, captureSheetButton(QStringLiteral("Cancel")),
                            captureSheetButton(QStringLiteral("Save"))};
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* heading = new vantrel::design::DesignLabel(
        title, FontToken{20, FontWeight::semibold},
        vantrel::design::DesignColor::semantic(vantrel::design::SemanticStyle::primary));
    // Keeps a title containing markup characters from being read as rich text.
    heading->setTextFormat(Qt::PlainText);
    titles->addWidget(heading);
    auto* instructions = secondaryText(instruction);
    instructions->setWordWrap(true);
    titles->addWidget(instructions);
    header->addLayout(titles, 1);
    header->addWidget(frame.cancel, 0, Qt::AlignTop);
    column->addLayout(header);

    auto* card = new RoundedFill(12, RoundedFill::regularMaterial);
    frame.card = new QHBoxLayout(card);
    frame.card->setContentsMargins(18, 18, 18, 18);
    frame.card->addWidget(frame.chord);
    // Widgets the sheet appends later land after this stretch, at the card's far end.
    frame.card->addStretch(1);
    column->addWidget(card);
    if (lineBelowCard)
        column->addWidget(lineBelowCard);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(frame.save);
    column->addLayout(buttons);
    return frame;
}

} // namespace tervalin::settings
