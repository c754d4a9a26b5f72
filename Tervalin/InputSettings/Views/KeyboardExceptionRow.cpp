// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/Views/KeyboardExceptionRow.h"

#include "Platform/UI/SystemColors.h"
#include "Tervalin/InputSettings/KeyboardPanelTexts.h"
#include "Tervalin/InputSettings/Views/KeyboardViewStyle.h"

#include "Platform/UI/PlainText.h"
#include "Platform/UI/QtText.h"
#include "Platform/UI/SymbolView.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/TextColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace tervalin::input_settings {

using vantrel::core::AppKeyboardPolicy;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;
using vantrel::design::VantrelDesignToken;

namespace {

// A style sheet's colour: `color` at `opacity` times its own.
QString styleSheetColor(const QColor& color, double opacity = 1)
{
    return platform::withOpacity(color, opacity).name(QColor::HexArgb);
}

} // namespace

AppExceptionIcon::AppExceptionIcon(const KeyboardExceptionRowData& row, QWidget* parent)
    : QWidget(parent), tint_(vantrel::design::resolve(row.tint, vantrel::design::appearanceOf(*this)))
{
    setObjectName(QStringLiteral("AppExceptionIcon"));
    setFixedSize(32, 33);
    if (row.symbolName == "terminal") {
        promptColor_ = row.title == "Terminal" ? vantrel::design::toQColor(VantrelDesignToken::Color::success)
                                               : QColor::fromRgbF(1, 1, 1, 0.86f);
        return;
    }
    symbolName_ = QString::fromStdString(row.symbolName);
    auto* symbol = new platform::SymbolView(symbolName_, 15, Qt::white, this);
    symbol->setGeometry(0, 0, 32, 32);
}

void AppExceptionIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath badge;
    badge.addRoundedRect(QRectF(0, 0, 32, 32), 8, 8);
    painter.fillPath(badge.translated(0, 1), QColor(0, 0, 0, static_cast<int>(0.16 * 255)));
    painter.fillPath(badge, tint_);
    if (promptColor_.isValid()) {
        QFont mono = vantrel::design::fontFor(FontToken{12, FontWeight::semibold});
        mono.setWeight(QFont::Bold);
        mono.setStyleHint(QFont::Monospace);
        mono.setFamily(QStringLiteral("monospace"));
        painter.setFont(mono);
        painter.setPen(promptColor_);
        painter.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral(">_"));
    }
}

KeyboardPolicyMenu::KeyboardPolicyMenu(AppKeyboardPolicy policy, std::function<void(AppKeyboardPolicy)> update,
                                       std::function<void()> customize, QWidget* parent)
    : QToolButton(parent), policy_(policy)
{
    setObjectName(QStringLiteral("KeyboardPolicyMenu"));
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setFixedHeight(26);
    setCursor(Qt::PointingHandCursor);
    const QString mark = policy == AppKeyboardPolicy::windows ? QStringLiteral("\u25CF ")
                         : policy == AppKeyboardPolicy::custom ? QStringLiteral("\u2261 ")
                                                               : QString();
    setText(mark + platform::toQString(keyboardPolicyTitle(policy)) + QStringLiteral("  \u2195"));
    setFont(vantrel::design::fontFor(FontToken{12.5, FontWeight::semibold}));

    const auto appearance = vantrel::design::appearanceOf(*this);
    const QColor accent = vantrel::design::toQColor(VantrelDesignToken::Color::brandAccent);
    const QColor primary = vantrel::design::semanticColor(SemanticStyle::primary, appearance);
    const bool windows = policy == AppKeyboardPolicy::windows;
    setStyleSheet(QStringLiteral("QToolButton { padding: 0 9px; border-radius: 8px; border: 0.5px solid %1; "
                                 "background: %2; color: %3; } QToolButton::menu-indicator { image: none; }")
                      .arg(windows ? styleSheetColor(accent, 0.22) : styleSheetColor(primary, 0.06),
                           windows ? styleSheetColor(accent, 0.12) : styleSheetColor(primary, 0.06),
                           windows ? styleSheetColor(accent) : styleSheetColor(primary)));

    auto* menu = new QMenu(this);
    for (const AppKeyboardPolicy choice : {AppKeyboardPolicy::windows, AppKeyboardPolicy::native, AppKeyboardPolicy::custom})
        menu->addAction(platform::toQString(keyboardPolicyTitle(choice)), this, [update, choice] { update(choice); });
    if (policy == AppKeyboardPolicy::custom) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("Customize Chords"), this, [customize] { customize(); });
    }
    setMenu(menu);
    setAccessibleName(platform::toQString(keyboardPolicyTitle(policy)));
}

KeyboardExceptionRow::KeyboardExceptionRow(const KeyboardExceptionRowData& row, AppKeyboardPolicy policy,
                                           std::function<void(AppKeyboardPolicy)> update,
                                           std::function<void()> customize, QWidget* parent)
    : QWidget(parent), row_(row), icon_(new AppExceptionIcon(row)), badge_(new QLabel(QStringLiteral("Recommended"))),
      menu_(new KeyboardPolicyMenu(policy, std::move(update), std::move(customize)))
{
    setObjectName(QStringLiteral("KeyboardExceptionRow"));
    setMinimumHeight(56);
    const auto appearance = vantrel::design::appearanceOf(*this);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(14, 0, 14, 0);
    line->setSpacing(12);
    line->addWidget(icon_);

    // The name and the reason together in the middle of the row, the
    // badge clear of the card's edge.
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addStretch(1);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    // The application's name, as its desktop entry has it.
    auto* title = new QLabel;
    platform::showPlainText(*title);
    title->setText(QString::fromStdString(row.title));
    title->setObjectName(QStringLiteral("keyboardExceptionTitle"));
    title->setFont(vantrel::design::fontFor(FontToken{13.5, FontWeight::semibold}));
    titleLine->addWidget(title);
    badge_->setObjectName(QStringLiteral("keyboardExceptionRecommended"));
    badge_->setFont(vantrel::design::fontFor(FontToken{10.5, FontWeight::semibold}));
    badge_->setFixedHeight(16);
    badge_->setStyleSheet(
        QStringLiteral("QLabel { padding: 0 6px; border-radius: 5px; background: %1; color: %2; }")
            .arg(styleSheetColor(vantrel::design::semanticColor(SemanticStyle::primary, appearance), 0.05),
                 styleSheetColor(vantrel::design::semanticColor(SemanticStyle::tertiary, appearance))));
    badge_->setVisible(row.recommended);
    titleLine->addWidget(badge_);
    titleLine->addStretch(1);
    texts->addLayout(titleLine);

    auto* reason = new QLabel;
    reason->setObjectName(QStringLiteral("keyboardExceptionReason"));
    reason->setFont(vantrel::design::fontFor(FontToken{12, FontWeight::regular}));
    vantrel::design::setTextColor(*reason, vantrel::design::semanticColor(SemanticStyle::secondary, appearance));
    // One line, cut at the end.
    reason->setMinimumWidth(1);
    reason->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    platform::showPlainText(*reason);
    reason->setText(QString::fromStdString(row.reason));
    reason->setToolTip(platform::plainToolTip(reason->text()));
    texts->addWidget(reason);
    texts->addStretch(1);
    line->addLayout(texts, 1);
    // Named after its application, so each row's menu can be told apart.
    menu_->setAccessibleName(QString::fromStdString(row.title) + QStringLiteral(" keyboard policy"));
    line->addWidget(menu_);
}

bool KeyboardExceptionRow::showsRecommendedBadge() const { return !badge_->isHidden(); }

} // namespace tervalin::input_settings
