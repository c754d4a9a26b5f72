// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/Views/KillSwitchCaptureSheet.h"

#include "Tervalin/InputSettings/Views/KeyboardKeyCaps.h"
#include "Tervalin/InputSettings/Views/KeyboardViewStyle.h"

#include "Platform/UI/SymbolView.h"
#include "VantrelCore/Input/KeyDisplayText.h"
#include "VantrelCore/Runtime/VantrelLogger.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/TextColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tervalin::input_settings {

using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;
using vantrel::design::VantrelDesignToken;

// Records a new kill-switch chord and hands it over on request. capture_ starts with the stored
// chord; while the sheet is shown, monitor_ feeds it each key press, and refresh redraws the caps,
// status and Save button from it. The chord leaves the sheet when Save passes it to saveChord_.
// The sheet does not close itself: Cancel, a successful save and reject all call close_, and the
// owner has to take it down from there.
KillSwitchCaptureSheet::KillSwitchCaptureSheet(const vantrel::core::KeyboardHotKey& stored,
                                               platform::KeyDownMonitors& monitors,
                                               std::function<bool(const vantrel::core::KeyboardHotKey&)> save,
                                               std::function<void()> close, QWidget* parent)
    : QDialog(parent), capture_(stored), monitors_(monitors), saveChord_(std::move(save)), close_(std::move(close)),
      chord_(new VantrelKeyCombo({}, false)),
      symbol_(new platform::SymbolView(QStringLiteral("checkmark.circle.fill"), 13, QColor())), status_(new QLabel),
      cancel_(new QPushButton(QStringLiteral("Cancel"))), useDefault_(new QPushButton(QStringLiteral("Use Default"))),
      save_(new QPushButton(QStringLiteral("Save")))
{
    setObjectName(QStringLiteral("KillSwitchCaptureSheet"));
    setWindowTitle(QStringLiteral("Change kill-switch"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(500);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(18);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("Change kill-switch"));
    title->setFont(vantrel::design::fontFor(FontToken{20, FontWeight::semibold}));
    titles->addWidget(title);
    titles->addWidget(styledLabel(QStringLiteral("Press the new safety shortcut now."),
                                  FontToken{13, FontWeight::regular}, SemanticStyle::secondary));
    header->addLayout(titles);
    header->addStretch(1);
    header->addWidget(cancel_, 0, Qt::AlignTop);
    column->addLayout(header);

    auto* box = materialBox();
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(18, 18, 18, 18);
    boxRow->addWidget(chord_);
    boxRow->addStretch(1);
    boxRow->addWidget(useDefault_);
    column->addWidget(box);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    statusRow->addWidget(symbol_);
    status_->setObjectName(QStringLiteral("killSwitchStatus"));
    status_->setFont(vantrel::design::fontFor(FontToken{13, FontWeight::regular}));
    status_->setWordWrap(true);
    statusRow->addWidget(status_, 1);
    column->addLayout(statusRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save_);
    column->addLayout(buttons);

    // The keys go to the recorder, never to a button: Return records
    // Return rather than pressing Save.
    for (QPushButton* button : {cancel_, useDefault_, save_}) {
        // Buttons in a QDialog are auto-default unless told otherwise, and Return would then click
        // one of them. Switching this off matters above all when no monitor could be added and the
        // presses do reach the dialog.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // close_ and saveChord_ are called without a test for an empty function, so the owner must
    // pass both.
    connect(cancel_, &QPushButton::clicked, this, [this] { close_(); });
    connect(useDefault_, &QPushButton::clicked, this, [this] {
        // The default goes into capture_ just as a key press does: it is shown and checked by
        // refresh, and still needs Save to take effect.
        capture_.useDefault();
        refresh();
    });
    connect(save_, &QPushButton::clicked, this, [this] {
        // canSave is asked first, so saveChord_ is not handed a chord the capture turns down. If
        // saveChord_ returns false the sheet stays open with the chord still in it, ready for
        // another try.
        if (capture_.canSave() && saveChord_(capture_.hotKey))
            close_();
    });
    // Shows the stored chord at once and sets Save to match it, before a key is pressed.
    refresh();
}

// The monitor is added on showing rather than in the constructor, so a sheet that is built but not
// yet visible takes no keys. A further show event finds the monitor active and adds no second one.
void KillSwitchCaptureSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (monitor_.isActive())
        return;
    monitor_ = monitors_.addLocalMonitor([this](const platform::KeyDownEvent& press) {
        capture_.capture(press.keyCode, press.modifierFlags);
        refresh();
        // True uses the press up, where the test field returns false to let it through. This keeps
        // Escape from reaching QDialog, which would reject the sheet instead of recording the key.
        return true;
    });
    if (!monitor_.isActive())
        vantrel::core::VantrelLogger::app().error("The kill-switch sheet got no key monitor");
}

// The monitor swallows each press it sees, so it must not outlive the sheet's visibility;
// otherwise typing elsewhere would go on changing capture_.
void KillSwitchCaptureSheet::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    monitor_.cancel();
}

// Dismissed by the window manager: the panel's close action still runs.
void KillSwitchCaptureSheet::reject() { close_(); }

// Called after each change to capture_, since the widgets do not follow it by themselves.
void KillSwitchCaptureSheet::refresh()
{
    const QStringList keys = toQStringList(vantrel::core::displayKeys(capture_.hotKey));
    chord_->setKeys(keys, false);
    // One answer drives the symbol, the colours and Save, so they cannot disagree: a chord that
    // can be saved gets the checkmark and an enabled button, one that cannot gets the triangle,
    // the warning colour and a disabled button.
    const bool ready = capture_.canSave();
    const QColor warning = vantrel::design::toQColor(VantrelDesignToken::Color::warning);
    symbol_->setSymbolName(ready ? QStringLiteral("checkmark.circle.fill")
                                 : QStringLiteral("exclamationmark.triangle.fill"));
    symbol_->setColor(ready ? vantrel::design::toQColor(VantrelDesignToken::Color::success) : warning);
    status_->setText(QString::fromStdString(capture_.statusText()));
    vantrel::design::setTextColor(*status_, ready ? vantrel::design::semanticColor(SemanticStyle::secondary,
                                                                                   vantrel::design::appearanceOf(*this))
                                                  : warning);
    save_->setEnabled(ready);
    // Written at each refresh, so the stored chord and the default are logged as well as the
    // pressed ones. Keys are joined by spaces: the caps "A" and "B" appear as "A B", followed by
    // the status.
    vantrel::core::VantrelLogger::app().notice("Kill-switch sheet shows: " + keys.join(QLatin1Char(' ')).toStdString()
                                               + " - " + capture_.statusText());
}

QString KillSwitchCaptureSheet::statusText() const { return status_->text(); }

} // namespace tervalin::input_settings
