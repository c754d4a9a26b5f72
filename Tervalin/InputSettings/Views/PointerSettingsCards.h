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
// show() puts the current settings into the controls without writing back.
class PointerSettingsCards : public QObject {
    Q_OBJECT

public:
    PointerSettingsCards(PointerCardWrites writes, QWidget* parent);

    QWidget* scrollCard() const { return scrollCard_; }
    QWidget* feelCard() const { return feelCard_; }
    void show(const vantrel::core::PointerDeviceSettings& settings);

    QAbstractButton& windowsDirection() const { return *windowsDirection_; }
    QAbstractButton& naturalDirection() const { return *naturalDirection_; }
    QAbstractButton& steppedWheel() const { return *steppedWheel_; }
    QAbstractButton& smoothWheel() const { return *smoothWheel_; }
    QSlider& speedSlider() const { return *speedSlider_; }
    QSlider& sensitivitySlider() const { return *sensitivitySlider_; }
    vantrel::design::ToggleSwitch& flatPointerSwitch() const { return *flatPointer_; }

private:
    QWidget* scrollCard_;
    QWidget* feelCard_;
    QAbstractButton* windowsDirection_ = nullptr;
    QAbstractButton* naturalDirection_ = nullptr;
    QAbstractButton* steppedWheel_ = nullptr;
    QAbstractButton* smoothWheel_ = nullptr;
    QSlider* speedSlider_ = nullptr;
    QLabel* speedLevel_ = nullptr;
    QSlider* sensitivitySlider_ = nullptr;
    QLabel* sensitivityLevel_ = nullptr;
    vantrel::design::ToggleSwitch* flatPointer_ = nullptr;
};

} // namespace tervalin::input_settings
