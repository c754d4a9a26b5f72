// SPDX-License-Identifier: GPL-3.0-or-later
#include "VantrelDesign/PermissionCard.h"

#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"
#include "VantrelDesign/PillLabel.h"
#include "VantrelDesign/ProminentButton.h"

#include "Platform/UI/QtText.h"
#include "Platform/UI/SymbolView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vantrel::design {

namespace {

// Shows one permission state through a symbol, a tint, a pill text and the presence of a button.
// The constructor and setState() derive these from the same helpers, symbolFor(), tint() and
// pillText(), so a new state has to be handled in each of them. showButton() decides on the button
// from state_ and the button's own text, and so runs after either changes. Colours depend on the
// appearance: the background is resolved at each paint, while the symbol holds a resolved colour
// that changeEvent() renews.
QString symbolFor(PermissionCardState state)
{
    switch (state) {
    case PermissionCardState::granted: return QStringLiteral("checkmark.circle.fill");
    case PermissionCardState::unchecked: return QStringLiteral("info.circle");
    case PermissionCardState::needed:
    case PermissionCardState::repair: break;
    }
    // Both needed and repair end here and share the triangle; the pill text tells them apart. With
    // no default case, a compiler can warn about a state that is not listed.
    return QStringLiteral("exclamationmark.triangle.fill");
}

QString pillText(PermissionCardState state)
{
    const std::string_view text = label(state);
    return platform::toQString(text);
}

} // namespace

PermissionCard::PermissionCard(const QString& title, const QString& message, PermissionCardState state,
                               const QString& actionTitle, std::function<void()> action, QWidget* parent)
    : QWidget(parent), state_(state)
{
    const auto padding = static_cast<int>(VantrelDesignToken::Spacing::large);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(static_cast<int>(VantrelDesignToken::Spacing::medium));

    // The symbol is given a finished colour for the present appearance, whereas the pill takes the
    // tint itself and resolves it when painting.
    symbol_ = new platform::SymbolView(symbolFor(state), 20, resolve(tint(state), appearanceOf(*this)), this);
    symbol_->setObjectName(QStringLiteral("permissionCardSymbol"));
    // The fixed box keeps the texts from shifting sideways when setState() swaps the symbol.
    symbol_->setFixedSize(28, 20);
    row->addWidget(symbol_, 0, Qt::AlignTop);

    // The texts and the button keep their own heights at the top of a taller
    // card, beside the symbol, instead of spreading over it.
    auto* block = new QWidget(this);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    auto* titleLabel = new DesignLabel(title, VantrelDesignToken::Font::headline,
                                       DesignColor::semantic(SemanticStyle::primary), block);
    titleLabel->setObjectName(QStringLiteral("permissionCardTitle"));
    header->addWidget(titleLabel, 0, Qt::AlignVCenter);
    pill_ = new PillLabel(pillText(state), tint(state), block);
    pill_->setObjectName(QStringLiteral("permissionCardPill"));
    header->addWidget(pill_, 0, Qt::AlignVCenter);
    // Takes up the spare width, so the pill stays next to the title instead of drifting to the far
    // end.
    header->addStretch();
    column->addLayout(header);

    message_ = new DesignLabel(message, VantrelDesignToken::Font::body,
                               DesignColor::semantic(SemanticStyle::secondary), block);
    message_->setObjectName(QStringLiteral("permissionCardMessage"));
    message_->setWordWrap(true);
    column->addWidget(message_);

    button_ = new ProminentButton(actionTitle, DesignColor::fixedColor(VantrelDesignToken::Color::brandAccent), block);
    button_->setObjectName(QStringLiteral("permissionCardAction"));
    connect(button_, &QPushButton::clicked, this, [action = std::move(action)] {
        // Calling an empty std::function throws, so a card built without an action ignores the
        // click.
        if (action)
            action();
    });
    column->addWidget(button_, 0, Qt::AlignLeft);
    // Runs once the button has a parent, since making a parentless widget visible would open it as
    // a window of its own.
    showButton();

    row->addWidget(block, 1, Qt::AlignTop);
}

void PermissionCard::setState(PermissionCardState state)
{
    if (state == state_)
        return;
    // Must be stored before showButton(), which reads state_ and not the argument.
    state_ = state;
    symbol_->setSymbolName(symbolFor(state));
    symbol_->setColor(resolve(tint(state), appearanceOf(*this)));
    pill_->setContent(pillText(state), tint(state));
    showButton();
}

void PermissionCard::setMessage(const QString& message) { message_->setText(message); }

// The button's text is the one place the title is kept, so it is set before showButton() tests it
// for being empty. On a granted card the new title stays hidden until the state changes.
void PermissionCard::setActionTitle(const QString& title)
{
    button_->setText(title);
    showButton();
}

void PermissionCard::showButton()
{
    // A hidden widget takes no room in the layout, so the card gets shorter without its button.
    button_->setVisible(state_ != PermissionCardState::granted && !button_->text().isEmpty());
}

void PermissionCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The pill and the background need nothing here, because they look up the appearance each time
    // they paint.
    if (event->type() == QEvent::PaletteChange)
        symbol_->setColor(resolve(tint(state_), appearanceOf(*this)));
}

void PermissionCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(semanticColor(SemanticStyle::regularMaterial, appearanceOf(*this)));
    const qreal radius = VantrelDesignToken::Radius::card;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
}

} // namespace vantrel::design
