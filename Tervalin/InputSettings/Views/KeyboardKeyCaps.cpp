// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/Views/KeyboardKeyCaps.h"

#include "Tervalin/InputSettings/KeyCapText.h"

#include "VantrelDesign/Appearance.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QtMath>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tervalin::input_settings {

using vantrel::design::Appearance;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;
using vantrel::design::VantrelDesignToken;

namespace {

// sizeHint() measures with this font and fittedFont() starts from it, so a cap given its hinted
// width has room for its text at full size.
QFont capFont(int size) { return vantrel::design::fontFor(FontToken{static_cast<double>(size), FontWeight::semibold}); }

// The cap is drawn 1 in from the widget's sides, a wide cap's text 4 in
// from the cap's.
constexpr int capInset = 1;
// Each side of a wide cap takes 1 + 4 = 5. sizeHint() adds that 10 to the text's width and
// textRect() takes it off again, so the two must go on using the same constants.
constexpr int textPadding = 4;

} // namespace

// Keeps the order and any repeats. The strings are read as UTF-8, which symbols such as "⌘" need.
QStringList toQStringList(const std::vector<std::string>& texts)
{
    QStringList list;
    for (const std::string& text : texts)
        list.append(QString::fromStdString(text));
    return list;
}

// The text is classed as short or long once, here; point size, padding and width all follow from
// that. The fixed size policy keeps a layout with spare room from stretching the cap beyond
// sizeHint().
VantrelKeycap::VantrelKeycap(const QString& text, bool glow, QWidget* parent)
    : QWidget(parent), text_(text), glow_(glow), short_(isShortKeyCapText(text.toStdString()))
{
    setObjectName(QStringLiteral("VantrelKeycap"));
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize VantrelKeycap::sizeHint() const
{
    if (short_)
        return {30, 30};
    // The text's whole width, fractions rounded up: a cap one fraction of a
    // pixel short cuts its text ("Backspa...").
    const int textWidth = qCeil(QFontMetricsF(capFont(pointSize())).horizontalAdvance(text_));
    // A text 40.3 wide counts as 41 and gives 41 + 10 = 51. One 20 wide would give 30 and is
    // raised to the least width, 44.
    return {std::max(44, textWidth + 2 * (capInset + textPadding)), 30};
}

// The bottom gives up 2.5 so that the shadow, drawn 2 lower when lit and 1.5 lower otherwise,
// stays inside the widget. At a height of 30 the cap runs from 1 to 27.5 and a lit cap's shadow
// ends at 29.5.
QRectF VantrelKeycap::capRect() const { return QRectF(rect()).adjusted(capInset, capInset, -capInset, -2.5); }

QRectF VantrelKeycap::textRect() const
{
    const qreal padding = short_ ? 0 : textPadding;
    return capRect().adjusted(padding, 0, -padding, 0);
}

void VantrelKeycap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance appearance = vantrel::design::appearanceOf(*this);
    const QRectF shape = capRect();
    QPainterPath path;
    path.addRoundedRect(shape, 8, 8);

    // The shadow first, under the cap.
    QColor shadow = glow_ ? vantrel::design::toQColor(VantrelDesignToken::Color::brandAccent, 0.42)
                          : QColor(0, 0, 0, static_cast<int>(0.12 * 255));
    painter.fillPath(path.translated(0, glow_ ? 2 : 1.5), shadow);

    QLinearGradient fill(shape.topLeft(), shape.bottomLeft());
    if (glow_) {
        fill.setColorAt(0, vantrel::design::toQColor(VantrelDesignToken::Color::brandAccent));
        fill.setColorAt(1, QColor::fromRgbF(0.18f, 0.37f, 0.88f));
    } else {
        fill.setColorAt(0, palette().color(QPalette::Base));
        QColor bottom = vantrel::design::semanticColor(SemanticStyle::primary, appearance);
        bottom.setAlphaF(0.08f);
        fill.setColorAt(1, bottom);
    }
    painter.fillPath(path, fill);
    QColor border = glow_ ? QColor(0, 0, 0, static_cast<int>(0.08 * 255))
                          : vantrel::design::semanticColor(SemanticStyle::primary, appearance);
    if (!glow_)
        border.setAlphaF(0.1f);
    painter.setPen(QPen(border, 0.5));
    // The painter has no brush set, so this strokes the outline and leaves the gradient alone.
    painter.drawPath(path);

    QColor textColor = glow_ ? QColor(Qt::white) : vantrel::design::semanticColor(SemanticStyle::primary, appearance);
    if (!glow_)
        textColor.setAlphaF(0.78f);
    painter.setPen(textColor);
    painter.setFont(fittedFont());
    painter.drawText(textRect(), Qt::AlignCenter, shownText());
}

// A text too wide shrinks to three quarters of its size before it is cut.
QFont VantrelKeycap::fittedFont() const
{
    QFont font = capFont(pointSize());
    // With room for 40 and a text of 50 the factor is 0.8 and the text fits. A text of 80 would
    // need 0.5, stops at 0.75 and is left for shownText() to cut. An empty text has no advance and
    // must not reach the division.
    const qreal room = textRoom();
    const int advance = QFontMetrics(font).horizontalAdvance(text_);
    if (advance > room && advance > 0)
        font.setPixelSize(qRound(font.pixelSize() * std::max(0.75, room / advance)));
    return font;
}

QString VantrelKeycap::shownText() const
{
    // Measured in the font already made smaller, so the ellipsis is the last resort. paintEvent()
    // draws this same string.
    return QFontMetrics(fittedFont()).elidedText(text_, Qt::ElideRight, static_cast<int>(textRoom()));
}

VantrelKeyCombo::VantrelKeyCombo(const QStringList& keys, bool glow, QWidget* parent)
    : QWidget(parent), glow_(glow)
{
    setObjectName(QStringLiteral("VantrelKeyCombo"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    setKeys(keys, glow);
}

void VantrelKeyCombo::setKeys(const QStringList& keys, bool glow)
{
    // Nothing is rebuilt for the same keys in the same state, so the panel can call this on every
    // config change. The count check makes sure the caps really stand in the layout.
    if (keys == keys_ && glow == glow_ && layout()->count() == keys.size())
        return;
    keys_ = keys;
    glow_ = glow;
    // takeAt() hands over the item but not its widget, which would stay behind as a child of this
    // combo, so both are deleted, the widget first because the item leads to it.
    while (QLayoutItem* item = layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& key : keys)
        layout()->addWidget(new VantrelKeycap(key, glow, this));
    setAccessibleName(keys.join(QLatin1Char(' ')));
}

} // namespace tervalin::input_settings
