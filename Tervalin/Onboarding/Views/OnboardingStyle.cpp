// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Onboarding/Views/OnboardingStyle.h"

#include "Platform/UI/SymbolView.h"
#include "Platform/UI/SystemColors.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/TextColor.h"

#include <QHBoxLayout>

#include <QLabel>
#include <QPainter>
#include <QWidget>

namespace tervalin::onboarding {

using namespace vantrel::design;

// Turns the design's colours into QColor values and makes the fonts, labels and rounded panels the
// views share. Semantic and status colours pass through colorFor(), which resolves them against a
// widget, while token colours need none. The result is a plain value, so whoever stores one keeps
// that colour until it asks again. Both panel classes leave their drawing to paintCard().
QColor colorFor(const DesignColor& color, const QWidget& widget) { return resolve(color, widget); }

QColor semanticFor(SemanticStyle style, const QWidget& widget, double opacity)
{
    return colorFor(DesignColor::semantic(style, opacity), widget);
}

QColor statusTint(VantrelStatus status, const QWidget& widget, double opacity)
{
    return platform::withOpacity(colorFor(tint(status), widget), opacity);
}

QColor tokenColor(const SRGBColor& color, double opacity) { return toQColor(color, opacity); }

// The design's points are logical pixels, as for the shared controls
// (vantrel::design::fontFor): as the toolkit's points, which a 96 dpi screen
// draws a third larger, the texts outgrow the cards and columns measured for
// them.
QFont systemFont(qreal pointSize, QFont::Weight weight)
{
    QFont font;
    // Pixel sizes are whole numbers, so a fractional size is rounded: 11.4 gives 11.
    font.setPixelSize(qRound(pointSize));
    font.setWeight(weight);
    return font;
}

QLabel* styledText(const QString& text, qreal pointSize, QFont::Weight weight, const QColor& color, QWidget* parent,
                   bool wraps)
{
    auto* label = new QLabel(text, parent);
    label->setFont(systemFont(pointSize, weight));
    vantrel::design::setTextColor(*label, color);
    label->setWordWrap(wraps);
    // Shows the text literally. By default QLabel guesses the format, and a message that looks
    // like markup would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

SymbolTile::SymbolTile(platform::SymbolView* symbol, int edge, qreal radius, double opacity, QWidget* parent)
    : QWidget(parent), symbol_(symbol), radius_(radius), opacity_(opacity)
{
    setFixedSize(edge, edge);
    // The tile takes over the symbol, which must not be null, and keeps the pointer to read its
    // colour when painting.
    symbol->setParent(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(symbol, 0, Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor fill = symbol_->color();
    // Multiplies the icon's own alpha: at opacity 0.14 a solid icon gives a fill of 0.14, a half
    // transparent one 0.07. Recolouring the icon thus changes the tile at its next paint.
    fill.setAlphaF(static_cast<float>(fill.alphaF() * opacity_));
    paintCard(painter, rect(), radius_, fill, Qt::transparent, 0);
}

CardPanel::CardPanel(qreal radius, QColor fill, QColor stroke, qreal lineWidth, QWidget* parent)
    : QWidget(parent), radius_(radius), fill_(std::move(fill)), stroke_(std::move(stroke)), lineWidth_(lineWidth)
{
}

void CardPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCard(painter, rect(), radius_, fill_, stroke_, lineWidth_);
}

} // namespace tervalin::onboarding
