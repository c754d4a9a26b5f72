// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/Views/TraySoundSlider.h"

#include "Tervalin/Taskbar/Tray/Views/TrayCard.h"
#include "Tervalin/Taskbar/Tray/Views/TraySymbolButton.h"

#include "Platform/UI/QtText.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/DesignLabel.h"

#include <QHBoxLayout>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace tervalin::app {

using vantrel::design::DesignColor;
using vantrel::design::DesignLabel;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;
using Device = TraySoundSliderState::Device;

// Binds a mute button, a slider and a percentage to the sound output through model_. User input
// goes to the model as a volume or a mute toggle, and what the model publishes comes back through
// showState, the one place that updates the controls. The model follows the device only between
// the widget's show and hide events. The first showState call comes after the layouts are built,
// since showing a label that has no parent yet would open it as a window.
TraySoundSlider::TraySoundSlider(platform::OutputAudio& audio, platform::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), model_(audio, scheduler),
      mute_(new TraySymbolButton(QStringLiteral("speaker.wave.2.fill"), 15, 26,
                                 DesignColor::semantic(SemanticStyle::primary))),
      slider_(new QSlider(Qt::Horizontal)),
      percent_(new DesignLabel({}, FontToken{11, FontWeight::medium}, DesignColor::semantic(SemanticStyle::secondary))),
      unavailable_(new DesignLabel({}, FontToken{11, FontWeight::regular},
                                   DesignColor::semantic(SemanticStyle::secondary)))
{
    setObjectName(QStringLiteral("TraySoundSlider"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* title = new DesignLabel(QStringLiteral("Sound"), FontToken{15, FontWeight::semibold},
                                  DesignColor::semantic(SemanticStyle::primary));
    title->setContentsMargins(8, 0, 8, 0);
    column->addWidget(title);

    auto* card = new TrayCard({10, DesignColor::semantic(SemanticStyle::primary, 0.06),
                               DesignColor::semantic(SemanticStyle::secondary, 0.14), 0.8});
    auto* block = new QVBoxLayout(card);
    block->setContentsMargins(12, 12, 12, 12);
    block->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(mute_);
    slider_->setRange(0, sliderScale);
    // With tracking on, valueChanged fires during a drag, so the volume follows the handle and not
    // just its release.
    slider_->setTracking(true);
    slider_->setAccessibleName(QStringLiteral("Volume"));
    row->addWidget(slider_, 1);
    QFont digits = vantrel::design::fontFor(FontToken{11, FontWeight::medium});
    digits.setStyleHint(QFont::Monospace);
    digits.setFixedPitch(true);
    percent_->setFont(digits);
    // Fixed width and equal-width digits keep the slider from changing size as the number goes
    // from 9 to 10 or 100.
    percent_->setFixedWidth(30);
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(percent_);
    block->addLayout(row);
    unavailable_->setWordWrap(true);
    block->addWidget(unavailable_);
    column->addWidget(card);

    connect(mute_, &QAbstractButton::clicked, this, [this] { model_.toggleMute(); });
    // The cast keeps the division from being done in whole numbers: position 250 gives 0.25, not
    // 0.
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        // Only the user's moves are written; the model's own updates set the
        // slider with its signals blocked.
        model_.setVolume(static_cast<double>(value) / sliderScale);
    });
    showState(model_.state.get());
    stateObserver_ = model_.state.subscribe([this](const TraySoundSliderState& state) { showState(state); });
}

void TraySoundSlider::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A model that already follows the device is not started a second time.
    if (!model_.isFollowing())
        model_.start();
}

void TraySoundSlider::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Ends the following while hidden; the next show event starts it again.
    model_.stop();
}

void TraySoundSlider::showState(const TraySoundSliderState& state)
{
    // Every value other than available turns the controls off and blanks the percentage, while the
    // message below appears for Device::unavailable alone.
    const bool available = state.device == Device::available;
    const std::string_view symbol = TraySoundSliderModel::speakerSymbolName(state.volume, state.muted);
    mute_->setSymbolName(platform::toQString(symbol));
    mute_->setToolTip(state.muted ? QStringLiteral("Unmute") : QStringLiteral("Mute"));
    mute_->setEnabled(available);
    slider_->setEnabled(available);
    // Lasts to the end of the method. Without it setValue would emit valueChanged and write the
    // rounded position back as a new volume.
    const QSignalBlocker quiet(slider_);
    // Rounds to the nearest position, so 0.3337 becomes 334 where a plain cast would give 333.
    slider_->setValue(static_cast<int>(std::lround(state.volume * sliderScale)));
    percent_->setText(available ? QString::number(TraySoundSliderModel::percent(state.volume)) : QString());
    unavailable_->setVisible(state.device == Device::unavailable);
    // The text is set even while the label is hidden, so unavailableText() alone does not tell
    // that the device is missing; showsUnavailable() does.
    unavailable_->setText(state.failure.empty()
                              ? QStringLiteral("The sound output is not available.")
                              : QStringLiteral("The sound output is not available: %1.")
                                    .arg(QString::fromStdString(state.failure)));
}

QString TraySoundSlider::percentText() const { return percent_->text(); }
QString TraySoundSlider::unavailableText() const { return unavailable_->text(); }
// Reads the label's own flag, so the answer holds even when the surrounding widget is not on
// screen.
bool TraySoundSlider::showsUnavailable() const { return !unavailable_->isHidden(); }

} // namespace tervalin::app
