// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Settings/Views/SliderWithValue.h"
#include "Tervalin/Settings/Views/TaskbarPageView.h"

class QComboBox;
class QPushButton;

namespace tervalin::settings {

// The taskbar strip's settings: where it shows, its tint, how its icons
// answer clicks and hovering, the desktop dock's settings, then the pinned
// applications and the live window list.
class TaskbarDockPanelView : public TaskbarPageView {
    Q_OBJECT

public:
    TaskbarDockPanelView(app::VantrelSettingsModel& model, app::TaskbarModel* taskbar, QWidget* parent = nullptr);

    QComboBox& displayModePicker() const { return *displayMode_; }
    // The tint colour row as it shows for a colour, and for a gradient.
    QWidget& colorRow() const { return *colorRow_; }
    QWidget& gradientRow() const { return *gradientRow_; }
    QWidget& strengthRow() const { return *strengthRow_; }
    QSlider& strengthSlider() const { return strength_->slider(); }
    QLabel& strengthPercent() const { return strength_->value(); }
    // What a colour chosen in the picker of `second` (the gradient's right
    // end) or the first does.
    void chooseColor(bool second, const QColor& color);

    // Where the strength slider's integer positions lie: thousandths.
    static constexpr int strengthSliderScale = 1000;

private:
    QWidget* makeColorRow(bool gradient);
    void storeHidingPreview(const std::function<void(vantrel::core::VantrelConfig&)>& change);

    QComboBox* displayMode_ = nullptr;
    QWidget* colorRow_ = nullptr;
    QWidget* gradientRow_ = nullptr;
    QWidget* strengthRow_ = nullptr;
    SliderWithValue* strength_ = nullptr;
};

} // namespace tervalin::settings
