// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/VantrelDesignToken.h"

#include <QWidget>

class QLabel;
class QSlider;

namespace tervalin::settings {

// How a slider row's control is sized: the slider's width, the value's
// width and type, and the space between them.
struct SliderWithValueLook {
    int sliderWidth = 200;
    int valueWidth = 40;
    vantrel::design::FontToken valueFont{13};
    int spacing = 10;
};

// A settings row's control: a horizontal slider with its value, right
// aligned in the secondary colour, beside it. The panel turns positions
// into its stored value and back; the value shown is always the stored one.
class SliderWithValue : public QWidget {
    Q_OBJECT

public:
    SliderWithValue(const QString& accessibleName, int minimum, int maximum, SliderWithValueLook look,
                    QWidget* parent = nullptr);

    QSlider& slider() const { return *slider_; }
    QLabel& value() const { return *value_; }
    // Puts the slider at `position` without reporting it as the user's move,
    // and shows `text` beside it.
    void display(int position, const QString& text);

private:
    QSlider* slider_;
    QLabel* value_;
};

} // namespace tervalin::settings
