// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/VantrelStatus.h"

#include <QWidget>

namespace vantrel::design {

// An 8 by 8 dot in the status's tint, announced by the status's label.
class StatusDot : public QWidget {
    Q_OBJECT

public:
    explicit StatusDot(VantrelStatus status, QWidget* parent = nullptr);

    VantrelStatus status() const { return status_; }
    void setStatus(VantrelStatus status);

    QSize sizeHint() const override { return {8, 8}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VantrelStatus status_;
};

} // namespace vantrel::design
