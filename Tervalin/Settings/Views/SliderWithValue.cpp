// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Settings/Views/SliderWithValue.h"

#include "VantrelDesign/DesignLabel.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>

namespace tervalin::settings {

// Sets a slider and a label of fixed widths side by side and leaves the meaning of the positions
// to the owner. The owner hears the user's moves from slider() and shows the stored value with
// display().
SliderWithValue::SliderWithValue(const QString& accessibleName, int minimum, int maximum, SliderWithValueLook look,
                                 QWidget* parent)
    : QWidget(parent), slider_(new QSlider(Qt::Horizontal)),
      value_(new vantrel::design::DesignLabel(
          QString(), look.valueFont,
          vantrel::design::DesignColor::semantic(vantrel::design::SemanticStyle::secondary)))
{
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(look.spacing);
    slider_->setAccessibleName(accessibleName);
    slider_->setRange(minimum, maximum);
    slider_->setFixedWidth(look.sliderWidth);
    value_->setFixedWidth(look.valueWidth);
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(slider_);
    line->addWidget(value_);
}

void SliderWithValue::display(int position, const QString& text)
{
    {
        // Without the block, setValue() would emit valueChanged, and an owner that stores on that
        // signal would write the rounded position back.
        const QSignalBlocker quiet(slider_);
        slider_->setValue(position);
    }
    value_->setText(text);
}

} // namespace tervalin::settings
