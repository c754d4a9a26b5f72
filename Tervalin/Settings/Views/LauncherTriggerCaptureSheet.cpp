// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/LauncherTriggerCaptureSheet.h"

#include "Tervalin/App/VantrelSettingsModel.h"
#include "Tervalin/Settings/Views/CaptureSheetFrame.h"
#include "Tervalin/Settings/Views/KeyChordSlot.h"
#include "Tervalin/Settings/Views/PanelLabels.h"
#include "Tervalin/Settings/Views/SettingsColors.h"

#include "Platform/UI/KeyDownMonitors.h"
#include "Platform/UI/SymbolView.h"
#include "VantrelCore/Input/KeyboardEventFlags.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tervalin::settings {

using vantrel::core::KeyboardEventFlags;
using vantrel::core::LauncherTriggerMode;

// Records a new launcher trigger from live key input and writes it to the settings on Save. Two
// monitors, started by showEvent() and cancelled by stopRecording(), feed key presses and modifier
// changes into `capture_`, and refresh() then redraws the chord slot, the symbol and the mode text
// from it. The model is not touched until Save puts the recording into a copy of the config and
// hands that back. Save, Cancel and reject() all end in `close_`, which is called without a check
// and so must be set.
LauncherTriggerCaptureSheet::LauncherTriggerCaptureSheet(app::VantrelSettingsModel& model,
                                                         platform::KeyDownMonitors& monitors,
                                                         std::function<void(bool)> recording,
                                                         std::function<void()> close, QWidget* parent)
    : QDialog(parent), model_(model), monitors_(monitors), recording_(std::move(recording)), close_(std::move(close)),
      modeSymbol_(new platform::SymbolView(QStringLiteral("command"), 13, settingsColors().brandAccent)),
      mode_(secondaryText(QString()))
{
    setObjectName(QStringLiteral("LauncherTriggerCaptureSheet"));
    auto* modeLine = new QWidget;
    auto* modeRow = new QHBoxLayout(modeLine);
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->setSpacing(8);
    modeRow->addWidget(modeSymbol_);
    mode_->setObjectName(QStringLiteral("launcherTriggerMode"));
    modeRow->addWidget(mode_, 1);
    const CaptureSheetFrame frame =
        buildCaptureSheetFrame(*this, QStringLiteral("Change launcher trigger"),
                               QStringLiteral("Press Super by itself, or press a shortcut chord."), modeLine);
    // These pointers must be set before refresh() runs at the end of the constructor, since it
    // writes through `chord_`.
    chord_ = frame.chord;
    cancel_ = frame.cancel;
    save_ = frame.save;
    useCommand_ = captureSheetButton(QStringLiteral("Use Super"));
    frame.card->addWidget(useCommand_);
    // Changes the recording only; the saved trigger stays as it is until Save.
    connect(useCommand_, &QPushButton::clicked, this, [this] {
        capture_.useCommand();
        refresh();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { close_(); });
    connect(save_, &QPushButton::clicked, this, [this] {
        // The copy is taken at the click, not when the sheet opened, so settings changed in the
        // meantime are kept and only the launcher part differs.
        vantrel::core::VantrelConfig changed = model_.config.get();
        capture_.saveInto(changed.launcher);
        model_.updateConfig(std::move(changed));
        close_();
    });
    // Lets shownKeys() and modeText() answer before the first show. showEvent() reads the trigger
    // again, as it may have changed by then.
    capture_ = LauncherTriggerCapture::from(model_.config.get().launcher);
    refresh();
}

// Covers a sheet deleted while still shown: the monitors' callbacks hold `this` and must not
// outlive it.
LauncherTriggerCaptureSheet::~LauncherTriggerCaptureSheet() { stopRecording(); }

void LauncherTriggerCaptureSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    capture_ = LauncherTriggerCapture::from(model_.config.get().launcher);
    refresh();
    // A second show event with no hide in between keeps the running monitors instead of adding
    // more. The recording has already gone back to the saved trigger by then.
    if (keyMonitor_.isActive())
        return;
    keyMonitor_ = monitors_.addLocalMonitor([this](const platform::KeyDownEvent& press) {
        capture_.keyDown(press.keyCode, KeyboardEventFlags::toModifiers(press.modifierFlags));
        refresh();
        // True uses the press up, so Return does not click a button and Escape does not reach
        // reject().
        return true;
    });
    modifierMonitor_ = monitors_.addModifierMonitor([this](const platform::ModifierChangeEvent& change) {
        capture_.modifiersChanged(KeyboardEventFlags::toModifiers(change.modifierFlags));
        refresh();
        return true;
    });
    // The sheet stays open without keys, since its buttons still work by mouse.
    if (!keyMonitor_.isActive())
        vantrel::core::VantrelLogger::app().error("The launcher trigger sheet got no key monitor");
    if (recording_)
        recording_(true);
}

void LauncherTriggerCaptureSheet::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    stopRecording();
}

void LauncherTriggerCaptureSheet::stopRecording()
{
    // Read before the cancels, which end what it asks about. It also keeps a second call quiet,
    // such as the destructor's after hideEvent().
    const bool wasRecording = keyMonitor_.isActive() || modifierMonitor_.isActive();
    keyMonitor_.cancel();
    modifierMonitor_.cancel();
    if (wasRecording && recording_)
        recording_(false);
}

// QDialog::reject() is left out on purpose: the dialog does not hide itself, `close_` decides what
// happens to it.
void LauncherTriggerCaptureSheet::reject() { close_(); }

void LauncherTriggerCaptureSheet::refresh()
{
    const bool chord = capture_.mode == LauncherTriggerMode::hotKey;
    const std::vector<std::string> keys = capture_.displayKeys();
    chord_->setKeys(keys);
    modeSymbol_->setSymbolName(chord ? QStringLiteral("keyboard") : QStringLiteral("command"));
    mode_->setText(chord ? QStringLiteral("Shortcut chord") : QStringLiteral("Modifier-only trigger"));
    // Joins the keys with single spaces, none before the first: A, B and C become "A B C".
    std::string shown;
    for (const std::string& key : keys)
        shown += (shown.empty() ? "" : " ") + key;
    // Takes the wording from `mode_`, so it has to follow the setText() above.
    vantrel::core::VantrelLogger::app().notice("Launcher trigger sheet shows: " + shown + " - "
                                               + mode_->text().toStdString());
}

QStringList LauncherTriggerCaptureSheet::shownKeys() const { return chord_->keys(); }

QString LauncherTriggerCaptureSheet::modeText() const { return mode_->text(); }

} // namespace tervalin::settings
