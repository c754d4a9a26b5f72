// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Tray/Views/TrayOSDView.h"

#include "Platform/UI/SymbolRegistry.h"
#include "VantrelDesign/Appearance.h"

#include <QPainter>
#include <QPainterPath>

namespace tervalin::app {

using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::VantrelDesignToken;

namespace {

// Paints the whole card by hand in paintEvent, without child widgets or a layout. setCard stores
// the kind and style and asks for a repaint; the kind selects the word and the symbol, the style
// the height of the segments. The painting goes from back to front: the card, then the icon
// square, then the title and segments placed in the width the icon leaves.
constexpr double horizontalInset = 18;
constexpr double itemSpacing = 14;
constexpr double iconSide = 42;
constexpr double rowSpacing = 9;
constexpr double segmentSpacing = 4;

} // namespace

TrayOSDView::TrayOSDView(QWidget* parent) : QWidget(parent)
{
    setFixedSize(cardWidth, cardHeight);
    // The window's background stays transparent, so the corners outside the rounded card show what
    // lies behind it.
    setAttribute(Qt::WA_TranslucentBackground);
}

void TrayOSDView::setCard(TrayOSDKind kind, vantrel::core::TrayOSDStyle style)
{
    kind_ = kind;
    style_ = style;
    setAccessibleName(title());
    update();
}

QString TrayOSDView::title() const
{
    return kind_ == TrayOSDKind::volume ? QStringLiteral("Volume") : QStringLiteral("Brightness");
}

QString TrayOSDView::symbolName() const
{
    return kind_ == TrayOSDKind::volume ? QStringLiteral("speaker.wave.2.fill") : QStringLiteral("sun.max.fill");
}

int TrayOSDView::segmentHeight() const { return style_ == vantrel::core::TrayOSDStyle::compact ? 8 : 10; }

void TrayOSDView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto appearance = vantrel::design::appearanceOf(*this);
    const QColor accent = vantrel::design::toQColor(VantrelDesignToken::Color::brandAccent);

    // The translucent card with its light edge.
    QPainterPath card;
    // Half a pixel of inset keeps the one-pixel outline inside the widget.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    QColor material = vantrel::design::semanticColor(vantrel::design::SemanticStyle::regularMaterial, appearance);
    material.setAlphaF(0.86f);
    painter.fillPath(card, material);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.18f), 1));
    painter.drawPath(card);

    const double contentWidth = width() - 2 * horizontalInset;
    const QFont titleFont = vantrel::design::fontFor(FontToken{14, FontWeight::semibold});
    const double titleHeight = QFontMetricsF(titleFont).height();
    const double columnHeight = titleHeight + rowSpacing + segmentHeight();
    // The row is as tall as the taller of icon and text column, and the shorter one is centred in
    // it. With a title 17 high, the compact column is 17 + 9 + 8 = 34, so the icon's 42 decides
    // and top is (92 - 42) / 2 = 25.
    const double rowHeight = std::max(iconSide, columnHeight);
    const double top = (height() - rowHeight) / 2;

    // The icon in its accent square.
    const QRectF iconBox(horizontalInset, top + (rowHeight - iconSide) / 2, iconSide, iconSide);
    QPainterPath square;
    square.addRoundedRect(iconBox, 10, 10);
    QColor wash = accent;
    wash.setAlphaF(0.16f);
    painter.fillPath(square, wash);
    // The bytes need a name of their own because the string_view below points into them during the
    // paint call.
    const QByteArray symbol = symbolName().toUtf8();
    platform::SymbolRegistry::standard().paint(painter, QRectF(iconBox.center() - QPointF(11.5, 11.5), QSizeF(23, 23)),
                                               std::string_view(symbol.constData(), symbol.size()), accent);

    // The title over the ten segments, sharing the width that is left.
    const double columnLeft = iconBox.right() + itemSpacing;
    // With a card width of 318 the column starts at 18 + 42 + 14 = 74 and is 18 + 282 - 74 = 226
    // wide, ending at the right inset.
    const double columnWidth = horizontalInset + contentWidth - columnLeft;
    const double columnTop = top + (rowHeight - columnHeight) / 2;
    painter.setFont(titleFont);
    painter.setPen(vantrel::design::semanticColor(vantrel::design::SemanticStyle::primary, appearance));
    painter.drawText(QRectF(columnLeft, columnTop, columnWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, title());
    // Ten segments have nine gaps between them: (226 - 36) / 10 = 19 each. The last starts at 74 +
    // 9 * 23 = 281 and ends at 300, exactly at the inset.
    const double segmentWidth = (columnWidth - segmentSpacing * (segmentCount - 1)) / segmentCount;
    const double segmentTop = columnTop + titleHeight + rowSpacing;
    QColor unlit = QColor::fromRgbF(1, 1, 1, 0.16f);
    for (int index = 0; index < segmentCount; ++index) {
        const QRectF segment(columnLeft + index * (segmentWidth + segmentSpacing), segmentTop, segmentWidth,
                             segmentHeight());
        QPainterPath shape;
        shape.addRoundedRect(segment, 2, 2);
        painter.fillPath(shape, index < litSegments ? accent : unlit);
    }
}

} // namespace tervalin::app
