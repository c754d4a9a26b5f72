// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/Views/KeyboardTestFieldCard.h"

#include "Tervalin/InputSettings/Views/KeyboardKeyCaps.h"
#include "Tervalin/InputSettings/Views/KeyboardViewStyle.h"

#include "Platform/UI/QtText.h"
#include "Platform/UI/SymbolView.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/TextColor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace tervalin::input_settings {

using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;
using vantrel::design::setTextColor;
using vantrel::design::VantrelDesignToken;

// Shows live what a key press turns into. Focus changes of field_ reach eventFilter, which has
// focusChanged add or cancel the key monitor. Each press then goes through handleKeyDown into
// preview_, and refresh redraws the caps, symbol, status and caption from preview_ and focused_.
// Nothing here clears preview_, so the last press stays on show after the field loses focus.
KeyboardTestFieldCard::KeyboardTestFieldCard(platform::KeyDownMonitors& monitors,
                                             std::function<vantrel::core::VantrelConfig()> config, QWidget* parent)
    : QWidget(parent), monitors_(monitors), config_(std::move(config)), field_(new QLineEdit),
      caps_(new VantrelKeyCombo({}, false)),
      symbol_(new platform::SymbolView(QStringLiteral("circle.dashed"), 13, QColor())), status_(new QLabel),
      caption_(new QLabel)
{
    setObjectName(QStringLiteral("KeyboardTestFieldCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = materialBox();
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(11);

    auto* heading = new QLabel(QStringLiteral("Try your shortcuts here"));
    heading->setFont(vantrel::design::fontFor(FontToken{13.5, FontWeight::semibold}));
    column->addWidget(heading);

    field_->setObjectName(QStringLiteral("keyboardTestField"));
    field_->setPlaceholderText(QStringLiteral("The quick brown fox"));
    field_->setAccessibleName(QStringLiteral("Try your shortcuts here"));
    field_->setFixedHeight(36);
    // The filter is how the card hears of the field's focus; without it focusChanged would not run
    // and no monitor would be added.
    field_->installEventFilter(this);
    column->addWidget(field_);

    auto* result = new QHBoxLayout;
    result->setSpacing(11);
    result->addWidget(caps_);
    const auto appearance = vantrel::design::appearanceOf(*this);
    auto* arrow = new platform::SymbolView(QStringLiteral("arrow.right"), 13,
                                           vantrel::design::semanticColor(SemanticStyle::secondary, appearance));
    result->addWidget(arrow);
    auto* statusLine = new QHBoxLayout;
    statusLine->setSpacing(6);
    statusLine->addWidget(symbol_);
    status_->setObjectName(QStringLiteral("keyboardTestStatus"));
    status_->setFont(vantrel::design::fontFor(FontToken{13, FontWeight::semibold}));
    statusLine->addWidget(status_);
    result->addLayout(statusLine);
    result->addStretch(1);
    caption_->setObjectName(QStringLiteral("keyboardTestCaption"));
    caption_->setFont(vantrel::design::fontFor(FontToken{11.5, FontWeight::medium}));
    setTextColor(*caption_, vantrel::design::semanticColor(SemanticStyle::tertiary, appearance));
    result->addWidget(caption_);
    column->addLayout(result);
    // Comes last because it fills in the caps, symbol and labels, which were created empty. With
    // no press recorded yet it gives the idle look.
    refresh();
}

// Watches without taking part: the event still goes to the base class, so the line edit handles
// its own focus change, cursor included.
bool KeyboardTestFieldCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        focusChanged(event->type() == QEvent::FocusIn);
    return QWidget::eventFilter(watched, event);
}

// Ends the listening along with the visibility, without waiting for a focus change. focused_ is
// left alone, since focusChanged is what keeps it.
void KeyboardTestFieldCard::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    monitor_.cancel();
}

// Acts on real transitions: a second FocusIn while focused_ is already true returns before the
// monitor or the labels are touched.
void KeyboardTestFieldCard::focusChanged(bool focused)
{
    if (focused == focused_)
        return;
    focused_ = focused;
    if (!focused) {
        monitor_.cancel();
    } else if (!monitor_.isActive()) {
        // Reached with no active monitor, so presses are not recorded twice. If adding fails, the
        // card is logged as deaf, and because of the early return above the next attempt comes
        // after the field has lost and regained focus.
        monitor_ = monitors_.addLocalMonitor([this](const platform::KeyDownEvent& event) { return handleKeyDown(event); });
        if (monitor_.isActive())
            vantrel::core::VantrelLogger::app().notice("Keyboard test field is listening");
        else
            vantrel::core::VantrelLogger::app().error("The keyboard test field got no key monitor");
    }
    // focused_ feeds the caption, so the card is redrawn on both transitions even when no key was
    // pressed.
    refresh();
}

bool KeyboardTestFieldCard::handleKeyDown(const platform::KeyDownEvent& event)
{
    // Asks the field itself rather than focused_. A press that arrives while the focus is
    // elsewhere leaves the preview as it was.
    if (field_->hasFocus()) {
        // Must come before refresh and the log line, as both read the result from preview_.
        preview_.record(event.keyCode, event.modifierFlags, config_());
        refresh();
        vantrel::core::VantrelLogger::app().notice("Keyboard test field: " + preview_.statusText());
    }
    // Never used up: the key types into the field as usual.
    return false;
}

// Derives the whole display from preview_ and focused_, so it can be called at any time. Before a
// press there is neither input nor output: dashed circle, secondary colour. A press with an output
// gives the filled checkmark in the success colour; one without an output fills the caps but keeps
// the dashed circle.
void KeyboardTestFieldCard::refresh()
{
    const bool caught = preview_.latestOutput.has_value();
    caps_->setKeys(toQStringList(preview_.inputKeys()), preview_.latestInput.has_value());
    // Read afresh at each call, so the secondary colour follows the appearance the card has now,
    // not the one it was built in.
    const auto appearance = vantrel::design::appearanceOf(*this);
    const QColor color = caught ? vantrel::design::toQColor(VantrelDesignToken::Color::success)
                                : vantrel::design::semanticColor(SemanticStyle::secondary, appearance);
    symbol_->setSymbolName(caught ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle.dashed"));
    symbol_->setColor(color);
    status_->setText(QString::fromStdString(preview_.statusText()));
    setTextColor(*status_, color);
    const std::string_view caption = preview_.caption(focused_);
    caption_->setText(platform::toQString(caption));
}

QString KeyboardTestFieldCard::statusText() const { return status_->text(); }
QString KeyboardTestFieldCard::captionText() const { return caption_->text(); }
QString KeyboardTestFieldCard::statusSymbol() const { return symbol_->symbolName(); }

} // namespace tervalin::input_settings
