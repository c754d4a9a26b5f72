// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Taskbar/Tray/TraySoundSliderModel.h"

#include <QWidget>

class QSlider;

namespace vantrel::design {
class DesignLabel;
}

namespace tervalin::app {

class TrayCard;
class TraySymbolButton;

// The flyout's "Sound" block: the mute button with the speaker symbol, the
// volume slider and the percentage, bound to the default output. It follows
// the device while it is on screen; a device that cannot be read shows as
// unavailable, with its controls off.
class TraySoundSlider : public QWidget {
    Q_OBJECT

public:
    TraySoundSlider(platform::OutputAudio& audio, platform::Scheduler& scheduler, QWidget* parent = nullptr);

    TraySoundSliderModel& model() { return model_; }
    TraySymbolButton& muteButton() const { return *mute_; }
    QSlider& slider() const { return *slider_; }
    QString percentText() const;
    QString unavailableText() const;
    bool showsUnavailable() const;

    // Slider positions per unit of volume.
    static constexpr int sliderScale = 1000;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showState(const TraySoundSliderState& state);

    TraySoundSliderModel model_;
    TraySymbolButton* mute_;
    QSlider* slider_;
    vantrel::design::DesignLabel* percent_;
    vantrel::design::DesignLabel* unavailable_;
    platform::Subscription stateObserver_;
};

} // namespace tervalin::app
