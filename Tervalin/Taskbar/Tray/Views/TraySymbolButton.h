// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/DesignColor.h"

#include <QAbstractButton>

namespace tervalin::app {

// A borderless button that is one symbol, centred in a fixed square, in a
// design colour; its symbol's name stays readable as "symbolName".
class TraySymbolButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString symbolName READ symbolName)

public:
    TraySymbolButton(QString symbolName, double symbolSize, int side, vantrel::design::DesignColor color,
                     QWidget* parent = nullptr);

    QString symbolName() const { return symbolName_; }
    void setSymbolName(const QString& name);

    QSize sizeHint() const override { return {side_, side_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbolName_;
    double symbolSize_;
    int side_;
    vantrel::design::DesignColor color_;
};

} // namespace tervalin::app
