// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/PanelTitleRow.h"

#include "Tervalin/Settings/Views/SymbolIcon.h"
#include "VantrelDesign/DesignLabel.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tervalin::settings {

using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;

// Puts a panel's title and its one symbol button on a single row and runs the given action when
// the button is clicked.
PanelTitleRow::PanelTitleRow(const QString& title, const QString& buttonLabel, const QString& symbolName,
                             std::function<void()> action, QWidget* parent)
    : QWidget(parent), button_(symbolButton(buttonLabel, symbolName))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* titleLabel = new DesignLabel(title, FontToken{28, FontWeight::semibold},
                                       DesignColor::semantic(SemanticStyle::primary), this);
    titleLabel->setObjectName(QStringLiteral("panelTitle"));
    // A title is shown letter for letter, even if it looks like markup.
    titleLabel->setTextFormat(Qt::PlainText);
    row->addWidget(titleLabel);
    // Takes up the spare width, which pushes the button to the far end.
    row->addStretch(1);
    button_->setObjectName(QStringLiteral("panelTitleButton"));
    // The button was made without a parent; adding it to the row's layout makes this widget its
    // owner.
    row->addWidget(button_);
    // The action moves into the connection and lives as long as it does. An empty one makes the
    // click do nothing.
    connect(button_, &QPushButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

} // namespace tervalin::settings
