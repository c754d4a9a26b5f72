// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/ScreenshotHotKeyCaptureSheet.h"

#include "Tervalin/Settings/Views/CaptureSheetFrame.h"
#include "Tervalin/Settings/Views/KeyChordSlot.h"

#include "Platform/UI/KeyDownMonitors.h"
#include "VantrelCore/Input/KeyDisplayText.h"
#include "VantrelCore/Input/KeyboardEventFlags.h"
#include "VantrelCore/Runtime/VantrelLogger.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace tervalin::settings {

using vantrel::core::KeyboardHotKey;

namespace {

// The Print key alone, shown as "PrtSc".
constexpr KeyboardHotKey printScreen{105, {}};

} // namespace

// Records one screenshot shortcut and hands it over on Save. Key presses, taken by a monitor that
// runs from show to hide, and the optional preset buttons all go through capture(), which stores
// the shortcut, shows it and logs it. `captured_` starts as `initial` and is not reset on show, so
// a sheet hidden and shown again keeps the last recording. Save, Cancel and reject() end in
// `close_`, which must be set, as must the save callback.
ScreenshotHotKeyCaptureSheet::ScreenshotHotKeyCaptureSheet(const KeyboardHotKey& initial, const QString& title,
                                                           bool showRegionPresets,
                                                           platform::KeyDownMonitors& monitors,
                                                           std::function<void(const KeyboardHotKey&)> save,
                                                           std::function<void()> close, QWidget* parent)
    : QDialog(parent), captured_(initial), monitors_(monitors), saveHotKey_(std::move(save)), close_(std::move(close))
{
    setObjectName(QStringLiteral("ScreenshotHotKeyCaptureSheet"));
    const CaptureSheetFrame frame = buildCaptureSheetFrame(
        *this, title,
        QStringLiteral("Press the new shortcut now. Use Print Screen, a function key, or a combination."));
    chord_ = frame.chord;
    cancel_ = frame.cancel;
    save_ = frame.save;
    if (showRegionPresets) {
        // The label is made from the same value that a click records, so the two cannot drift
        // apart.
        defaultPreset_ = captureSheetButton(QString::fromStdString(
            vantrel::core::chordText(vantrel::core::displayKeys(KeyboardHotKey::defaultScreenshot()))));
        printScreenPreset_ = captureSheetButton(QStringLiteral("Print Screen"));
        frame.card->addWidget(defaultPreset_);
        frame.card->addWidget(printScreenPreset_);
        // A preset is recorded just like a key press and still needs Save.
        connect(defaultPreset_, &QPushButton::clicked, this,
                [this] { capture(KeyboardHotKey::defaultScreenshot()); });
        connect(printScreenPreset_, &QPushButton::clicked, this, [this] { capture(printScreen); });
    }
    connect(cancel_, &QPushButton::clicked, this, [this] { close_(); });
    connect(save_, &QPushButton::clicked, this, [this] {
        // Goes before `close_`, which may take the sheet away and `captured_` with it.
        saveHotKey_(captured_);
        close_();
    });
    // Fills the slot directly instead of through capture(), so opening the sheet logs no change.
    chord_->setKeys(vantrel::core::displayKeys(captured_));
}

QStringList ScreenshotHotKeyCaptureSheet::shownKeys() const { return chord_->keys(); }

// The latest call wins: each one replaces the whole shortcut, key and modifiers together.
void ScreenshotHotKeyCaptureSheet::capture(const KeyboardHotKey& hotKey)
{
    captured_ = hotKey;
    const std::vector<std::string> keys = vantrel::core::displayKeys(captured_);
    chord_->setKeys(keys);
    std::string shown;
    for (const std::string& key : keys)
        shown += (shown.empty() ? "" : " ") + key;
    vantrel::core::VantrelLogger::app().notice("Screenshot shortcut sheet shows: " + shown);
}

void ScreenshotHotKeyCaptureSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A repeated show event keeps the running monitor instead of adding a second.
    if (monitor_.isActive())
        return;
    // Every press is used up, whatever it is: the buttons take clicks only.
    monitor_ = monitors_.addLocalMonitor([this](const platform::KeyDownEvent& press) {
        // There is no filter: key code 105 without modifiers gives {105, {}}, the same value as
        // the Print Screen preset.
        capture({press.keyCode, vantrel::core::KeyboardEventFlags::toModifiers(press.modifierFlags)});
        return true;
    });
    // Save, Cancel and any presets still work by mouse, so the sheet stays open.
    if (!monitor_.isActive())
        vantrel::core::VantrelLogger::app().error("The screenshot shortcut sheet got no key monitor");
}

void ScreenshotHotKeyCaptureSheet::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Otherwise a hidden sheet would go on using up the application's key presses.
    monitor_.cancel();
}

// Leaves out QDialog::reject(), so hiding the sheet is up to `close_`.
void ScreenshotHotKeyCaptureSheet::reject() { close_(); }

} // namespace tervalin::settings
