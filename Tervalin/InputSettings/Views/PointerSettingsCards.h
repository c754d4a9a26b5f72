// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Config/PointerConfig.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QSlider;

namespace vantrel::design {
class ToggleSwitch;
}

namespace tervalin::input_settings {

// What the two cards write; the panel routes each to the selected device or
// class.
struct PointerCardWrites {
    std::function<void(vantrel::core::ScrollDirection)> scrollDirection;
    std::function<void(int level)> scrollSpeedLevel;
    std::function<void(bool stepped)> steppedScrolling;
    std::function<void(bool flat)> flatPointer;
    std::function<void(int level)> sensitivityLevel;
};

// The "Scroll" card (direction, speed, wheel) and the "Pointer feel" card
// (flat pointer, sensitivity) of the pointer panel. They hold no state:
// show() puts the current settings into the controls without writing back,
// and disables, each with its line, the scroll controls that the desktop's
// driver gives no effect for the device class.
class PointerSettingsCards : public QObject {
    Q_OBJECT

public:
    PointerSettingsCards(PointerCardWrites writes, QWidget* parent);

    QWidget* scrollCard() const { return scrollCard_; }
    QWidget* feelCard() const { return feelCard_; }
    void show(const vantrel::core::PointerDeviceSettings& settings, vantrel::core::DeviceClass deviceClass);

    QAbstractButton& windowsDirection() const { return *windowsDirection_; }
    QAbstractButton& naturalDirection() const { return *naturalDirection_; }
    QAbstractButton& steppedWheel() const { return *steppedWheel_; }
    QAbstractButton& smoothWheel() const { return *smoothWheel_; }
    QSlider& speedSlider() const { return *speedSlider_; }
    QSlider& sensitivitySlider() const { return *sensitivitySlider_; }
    vantrel::design::ToggleSwitch& flatPointerSwitch() const { return *flatPointer_; }
    QWidget& wheelPicker() const { return *wheelPicker_; }
    // The lines that say why a control does nothing (hidden while it
    // applies), and the direction's line about side-to-side scrolling.
    QLabel& speedNote() const { return *speedNote_; }
    QLabel& wheelNote() const { return *wheelNote_; }
    QLabel& directionNote() const { return *directionNote_; }

private:
    QWidget* scrollCard_;
    QWidget* feelCard_;
    QAbstractButton* windowsDirection_ = nullptr;
    QAbstractButton* naturalDirection_ = nullptr;
    QAbstractButton* steppedWheel_ = nullptr;
    QAbstractButton* smoothWheel_ = nullptr;
    QWidget* wheelPicker_ = nullptr;
    QLabel* speedNote_ = nullptr;
    QLabel* wheelNote_ = nullptr;
    QLabel* directionNote_ = nullptr;
    QSlider* speedSlider_ = nullptr;
    QLabel* speedLevel_ = nullptr;
    QSlider* sensitivitySlider_ = nullptr;
    QLabel* sensitivityLevel_ = nullptr;
    vantrel::design::ToggleSwitch* flatPointer_ = nullptr;
};

} // namespace tervalin::input_settings
