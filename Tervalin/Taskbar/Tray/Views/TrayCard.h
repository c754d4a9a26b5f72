// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/DesignColor.h"

#include <QAbstractButton>
#include <QWidget>

class QPainter;

namespace tervalin::app {

// The rounded shape every block of the tray is drawn on: a fill and an
// outline in design colours, resolved against the widget's appearance.
struct TrayCardStyle {
    double cornerRadius = 10;
    vantrel::design::DesignColor fill;
    vantrel::design::DesignColor stroke;
    double strokeWidth = 0.8;

    bool operator==(const TrayCardStyle&) const = default;
};

void paintTrayCard(QPainter& painter, const QRectF& bounds, const TrayCardStyle& style, const QWidget& widget);

// A block of the flyout: children in its layout on the card shape.
class TrayCard : public QWidget {
    Q_OBJECT

public:
    explicit TrayCard(TrayCardStyle style, QWidget* parent = nullptr);

    const TrayCardStyle& style() const { return style_; }
    void setStyle(const TrayCardStyle& style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TrayCardStyle style_;
};

// A card the whole of which is a button (the tiles, the action row): its
// children draw the label and let the clicks through to it.
class TrayCardButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit TrayCardButton(TrayCardStyle style, QWidget* parent = nullptr);

    const TrayCardStyle& style() const { return style_; }
    void setStyle(const TrayCardStyle& style);
    // Children added later let their clicks through as well.
    void passClicksThrough();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TrayCardStyle style_;
};

} // namespace tervalin::app
