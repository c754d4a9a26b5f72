// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/DesignColor.h"
#include "VantrelDesign/VantrelDesignToken.h"

#include <QLabel>

namespace vantrel::design {

// A text in one of the token fonts and a design colour, which follows the
// appearance of whatever window the label is in. Always plain text.
class DesignLabel : public QLabel {
    Q_OBJECT

public:
    DesignLabel(const QString& text, FontToken font, DesignColor color, QWidget* parent = nullptr);

    DesignColor textColor() const { return color_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyColor();

    DesignColor color_;
};

} // namespace vantrel::design
