// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Launcher/Views/LauncherTileDelegate.h"

#include "Tervalin/Launcher/Views/LauncherAppGrid.h"
#include "Tervalin/Launcher/Views/LauncherShadow.h"

#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/VantrelDesignToken.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tervalin::app {

// Supplies the colours, the font and the line breaking for the launcher's text, and paints an
// application tile with them. The delegate reads selection, icon and name from the model's roles,
// and takes the hover from the grid's springs when the view is a LauncherAppGrid. The hover scale
// sets both the tile's size and the strength of its fill.
QColor launcherWhite(double opacity)
{
    QColor color(Qt::white);
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

QColor launcherAccent(double opacity)
{
    return vantrel::design::toQColor(vantrel::design::VantrelDesignToken::Color::brandAccent, opacity);
}

QFont launcherFont(double pointSize, QFont::Weight weight)
{
    QFont font;
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

// Lets QTextLayout break the text line by line; the last line allowed gets all the remaining text
// and is elided to the width, which leaves a short remainder as it is.
QStringList launcherTextLines(const QString& text, const QFont& font, double width, int maxLines)
{
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (int line = 0; line < maxLines; ++line) {
        QTextLine textLine = layout.createLine();
        if (!textLine.isValid())
            break;
        // The width has to be set before the line's length is read, since it decides where the
        // line breaks.
        textLine.setLineWidth(width);
        const int start = textLine.textStart();
        lines << (line == maxLines - 1 ? metrics.elidedText(text.mid(start).trimmed(), Qt::ElideRight, width)
                                       : text.mid(start, textLine.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

void LauncherTileDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = index.data(LauncherAppListModel::selectedRole).toBool();
    // The grid springs the hovered tile up; elsewhere the hover shows at
    // once.
    const auto* grid = qobject_cast<const LauncherAppGrid*>(option.widget);
    // The selection wins over the hover: a scale of exactly 1 also makes `hover` 0.
    const double scale = selected ? 1.0
                         : grid   ? grid->tileScale(index)
                                  : ((option.state & QStyle::State_MouseOver) != 0 ? LauncherHoverSprings::hoverScale : 1.0);
    // How far the hover has come, 0 to 1 (past 1 while the spring overshoots).
    const double hover = (scale - 1) / (LauncherHoverSprings::hoverScale - 1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Half of the outline's 1.5 on each side, so that the stroke stays inside the tile's
    // rectangle.
    QRectF box = QRectF(option.rect).adjusted(0.75, 0.75, -0.75, -0.75);
    if (scale != 1) {
        const QPointF centre = box.center();
        // Moving the origin to the centre and back makes the tile grow evenly on all sides.
        painter->translate(centre);
        painter->scale(scale, scale);
        painter->translate(-centre);
    }
    QPainterPath shape;
    shape.addRoundedRect(box, 14, 14);
    if (selected)
        painter->fillPath(shape, launcherAccent(0.22));
    else if (hover > 0)
        painter->fillPath(shape, launcherWhite(0.10 * std::min(hover, 1.0)));
    if (selected)
        painter->strokePath(shape, QPen(launcherAccent(0.90), 1.5));

    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    const QRectF iconBox(box.center().x() - 19, box.top() + 10, 38, 38);
    paintLauncherIcon(*painter, icon, iconBox);

    painter->setPen(launcherWhite(0.92));
    painter->setFont(launcherFont(11, QFont::Medium));
    // Two whole lines of the name: a point here is larger than the pixel the
    // tile's other measures are in, so 28 would cut the second line in half.
    const double textHeight = std::max(28.0, 2 * std::ceil(QFontMetricsF(painter->font()).lineSpacing()));
    const QRectF textBox(box.left() + 4, iconBox.bottom() + 8, box.width() - 8, textHeight);
    const QString name = index.data(Qt::DisplayRole).toString();
    // Measured with the painter's own font, so the breaks fit what is drawn. drawText() gets no
    // wrapping flag and breaks only at the newlines put in here.
    const QStringList lines = launcherTextLines(name, painter->font(), textBox.width(), 2);
    painter->drawText(textBox, Qt::AlignHCenter | Qt::AlignTop, lines.join(QLatin1Char('\n')));
    // Undoes the scaling too, which would otherwise carry over to the next tile painted.
    painter->restore();
}

QSize LauncherTileDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {72, LauncherAppGrid::tileHeight};
}

} // namespace tervalin::app
