// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/DesignColor.h"

#include <QString>
#include <QWidget>

namespace vantrel::design {

// A short word in a capsule of its own colour: the text in the tint on the
// tint at opacity 0.12.
class PillLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)

public:
    PillLabel(QString text, DesignColor tint, QWidget* parent = nullptr);

    QString text() const { return text_; }
    DesignColor tint() const { return tint_; }
    void setContent(QString text, DesignColor tint);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    DesignColor tint_;
};

} // namespace vantrel::design
