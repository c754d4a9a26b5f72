// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/DesignColor.h"

#include <QPushButton>

namespace vantrel::design {

// The small filled button of the cards: white text on the tint, darker
// while pressed, with a focus ring while it has keyboard focus.
class ProminentButton : public QPushButton {
    Q_OBJECT

public:
    ProminentButton(const QString& title, DesignColor tint, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DesignColor tint_;
};

} // namespace vantrel::design
