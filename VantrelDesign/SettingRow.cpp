// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/SettingRow.h"

#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"
#include "VantrelDesign/ToggleSwitch.h"

#include "Platform/UI/SymbolView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vantrel::design {

namespace {

constexpr DesignColor symbolColor = DesignColor::semantic(SemanticStyle::secondary);
constexpr FontToken titleFont{13, FontWeight::medium};

} // namespace

SettingRow::SettingRow(const QString& title, const std::optional<QString>& subtitle,
                       const std::optional<QString>& symbolName, QWidget* trailing, QWidget* parent)
    : QWidget(parent), trailing_(trailing)
{
    const auto vertical = static_cast<int>(VantrelDesignToken::Spacing::small);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, vertical, 0, vertical);
    row->setSpacing(static_cast<int>(VantrelDesignToken::Spacing::medium));
    // The content is at least 44 high, and the padding comes on top of that.
    setMinimumHeight(44 + 2 * vertical);

    if (symbolName) {
        symbol_ = new platform::SymbolView(*symbolName, 16, resolve(symbolColor, appearanceOf(*this)), this);
        symbol_->setObjectName(QStringLiteral("settingRowSymbol"));
        symbol_->setFixedSize(24, 24);
        row->addWidget(symbol_, 0, Qt::AlignVCenter);
    }

    // The title block keeps its own height and sits centred in a taller
    // row, so the title and subtitle stay 3 apart.
    auto* block = new QWidget(this);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto* titleLabel = new DesignLabel(title, titleFont, DesignColor::semantic(SemanticStyle::primary), block);
    titleLabel->setObjectName(QStringLiteral("settingRowTitle"));
    column->addWidget(titleLabel);
    QString spoken = title;
    if (subtitle) {
        auto* subtitleLabel = new DesignLabel(*subtitle, VantrelDesignToken::Font::caption,
                                              DesignColor::semantic(SemanticStyle::secondary), block);
        subtitleLabel->setObjectName(QStringLiteral("settingRowSubtitle"));
        subtitleLabel->setWordWrap(true);
        column->addWidget(subtitleLabel);
        spoken += QStringLiteral(", ") + *subtitle;
    }
    row->addWidget(block, 1, Qt::AlignVCenter);
    row->addSpacerItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));

    if (trailing_) {
        // A switch without a label of its own is named by the row, so that
        // a screen reader tells which setting is on or off.
        if (auto* toggle = qobject_cast<ToggleSwitch*>(trailing_); toggle && toggle->announcesItsValue())
            toggle->setAccessibleName(title);
        trailing_->setParent(this);
        row->addWidget(trailing_, 0, Qt::AlignVCenter);
    }
    setAccessibleName(spoken);
}

void SettingRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && symbol_ != nullptr)
        symbol_->setColor(resolve(symbolColor, appearanceOf(*this)));
}

} // namespace vantrel::design
