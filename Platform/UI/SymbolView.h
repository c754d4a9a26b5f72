// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace platform {

class SymbolRegistry;

// One symbol of the standard registry, `symbolSize` device-independent
// pixels square, centred in whatever size the view is given. The symbol's
// name stays readable as the "symbolName" property, so tests can tell which
// symbol a view shows without comparing pixels.
class SymbolView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString symbolName READ symbolName WRITE setSymbolName)

public:
    SymbolView(QString symbolName, qreal symbolSize, QColor color, QWidget* parent = nullptr);

    QString symbolName() const { return symbolName_; }
    void setSymbolName(const QString& name);
    QColor color() const { return color_; }
    void setColor(const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbolName_;
    qreal symbolSize_;
    QColor color_;
};

} // namespace platform
