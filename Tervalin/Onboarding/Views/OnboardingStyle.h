// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelDesign/CardPainter.h"
#include "VantrelDesign/DesignColor.h"
#include "VantrelDesign/VantrelDesignToken.h"
#include "VantrelDesign/VantrelStatus.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <string_view>

class QLabel;

namespace platform {
class SymbolView;
}
class QPainter;
class QRectF;

namespace tervalin::onboarding {

// The names the onboarding and dashboard views paint with.
using vantrel::design::SemanticStyle;
using Token = vantrel::design::VantrelDesignToken::Color;

// The onboarding and dashboard views' shared look: texts of a size and
// weight in a colour, the design's colours resolved for a widget's
// appearance, and the rounded card fill with its edge.
QColor colorFor(const vantrel::design::DesignColor& color, const QWidget& widget);
QColor semanticFor(vantrel::design::SemanticStyle style, const QWidget& widget, double opacity = 1);
QColor statusTint(vantrel::design::VantrelStatus status, const QWidget& widget, double opacity = 1);
QColor tokenColor(const vantrel::design::SRGBColor& color, double opacity = 1);

// The system font at a size in the design's points.
QFont systemFont(qreal pointSize, QFont::Weight weight);
// A label in the font and colour; wraps when `wraps`.
QLabel* styledText(const QString& text, qreal pointSize, QFont::Weight weight, const QColor& color, QWidget* parent,
                   bool wraps = false);

using vantrel::design::paintCard;

// An icon centred on a rounded square of its own colour at a low opacity;
// clicks pass through to what it lies on.
class SymbolTile : public QWidget {
    Q_OBJECT

public:
    SymbolTile(platform::SymbolView* symbol, int edge, qreal radius, double opacity, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    platform::SymbolView* symbol_;
    qreal radius_;
    double opacity_;
};

// A plain widget painted as a rounded card of one fill and edge.
class CardPanel : public QWidget {
    Q_OBJECT

public:
    CardPanel(qreal radius, QColor fill, QColor stroke, qreal lineWidth, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal radius_;
    QColor fill_;
    QColor stroke_;
    qreal lineWidth_;
};

} // namespace tervalin::onboarding
