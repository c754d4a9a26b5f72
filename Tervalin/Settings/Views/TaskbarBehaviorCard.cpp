// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/TaskbarBehaviorCard.h"

#include "Tervalin/Settings/Views/SettingsColors.h"

#include "Platform/UI/SymbolView.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tervalin::settings {

using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;

namespace {

// Lays out a title line and one row for each entry of a constant table, all in the constructor,
// with no settings read. An entry added to the table becomes a further row without other changes.
struct Behavior {
    const char* symbol;
    const char* title;
    const char* text;
};

// The order here is the order on the card. The texts pass through QString::fromLatin1(), so they
// must keep to Latin-1 characters. Adjacent literals are joined as they stand, which is why the
// first part of a split text ends in a space.
constexpr Behavior behaviors[] = {
    {"cursorarrow.click", "Click to open and cycle",
     "Click an app to bring it forward. Click again to step through its open windows one at a time, looping back "
     "to the first. Minimized windows reopen as you reach them."},
    {"arrow.down.right.and.arrow.up.left", "Press and hold to minimize all",
     "Hold an icon for about 1.3 seconds to minimize every one of that app's windows at once."},
    {"rectangle.on.rectangle", "Hover to pick a window",
     "Point at an icon to preview its windows and jump straight to a specific one."},
};

} // namespace

TaskbarBehaviorCard::TaskbarBehaviorCard(QWidget* parent)
    : RoundedFill(12, RoundedFill::regularMaterial, parent)
{
    setObjectName(QStringLiteral("TaskbarBehaviorCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    // The symbol's colour is read from the palette once, while the card is built.
    titleLine->addWidget(new platform::SymbolView(QStringLiteral("hand.tap"), 13,
                                                  palette().color(QPalette::WindowText), this));
    auto* title = new DesignLabel(QStringLiteral("How the taskbar's icons respond"), FontToken{13, FontWeight::semibold},
                                  DesignColor::semantic(SemanticStyle::primary), this);
    title->setObjectName(QStringLiteral("behaviorCardTitle"));
    titleLine->addWidget(title);
    titleLine->addStretch(1);
    column->addLayout(titleLine);

    for (const Behavior& behavior : behaviors) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* symbol = new platform::SymbolView(QString::fromLatin1(behavior.symbol), 13, settingsColors().brandAccent, this);
        // One fixed width for the symbols makes the texts of all rows start at the same place, 14
        // + 22 + 10 = 46 from the card's left edge.
        symbol->setFixedSize(22, 20);
        // Keeps the symbol beside the row's title when the text below wraps over several lines;
        // without it the symbol would be centred on the row's height.
        row->addWidget(symbol, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* rowTitle = new DesignLabel(QString::fromLatin1(behavior.title), FontToken{13, FontWeight::medium},
                                         DesignColor::semantic(SemanticStyle::primary), this);
        rowTitle->setObjectName(QStringLiteral("behaviorTitle"));
        auto* rowText = new DesignLabel(QString::fromLatin1(behavior.text), FontToken{11},
                                        DesignColor::semantic(SemanticStyle::secondary), this);
        // The rows share their object names, so a search by name finds one label per row, not a
        // single one.
        rowText->setObjectName(QStringLiteral("behaviorText"));
        rowText->setWordWrap(true);
        texts->addWidget(rowTitle);
        texts->addWidget(rowText);
        // The stretch gives the texts the width left beside the symbol, and the text wraps within
        // it.
        row->addLayout(texts, 1);
        column->addLayout(row);
    }
}

} // namespace tervalin::settings
