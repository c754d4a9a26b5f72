// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Clipboard/Views/ClipboardRowDelegate.h"

#include "Tervalin/Clipboard/Views/ClipboardItemListModel.h"

#include "Platform/UI/SymbolRegistry.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace tervalin::app {

namespace {

// Lays out and paints one history row, and maps a point back to the part it falls on. partRect()
// alone holds the geometry: paint() draws the text and actions inside its rectangles and partAt()
// tests a point against the same ones, so what is seen and what is hit move together. The item
// comes from the list model by row number, and its picture from the shared thumbnails. A picture
// still being made comes back null, so the row is painted without it and has to be painted again
// later.
constexpr int insetX = 8;
constexpr int insetY = 6;
constexpr int spacing = 8;
constexpr int actionSide = 18;

QRect inner(const QRect& row) { return row.adjusted(insetX, insetY, -insetX, -insetY); }

// At most two lines, the second cut off with an ellipsis.
void drawTwoLines(QPainter& painter, const QRect& box, const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    QString flat = text;
    // A newline counts as a space, so a text of many short lines still fills the width of both
    // lines.
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, font);
    layout.beginLayout();
    QStringList lines;
    int start = 0;
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(box.width());
        // After the loop this holds the start of the last line laid out, which is where the
        // cut-off text below begins.
        start = line.textStart();
        lines << flat.mid(start, line.textLength());
    }
    layout.endLayout();
    // The second line is taken anew from its start to the end of the whole text, not just to its
    // wrap point; otherwise elidedText() would see a line that fits and add no ellipsis.
    if (lines.size() == 2)
        lines[1] = metrics.elidedText(flat.mid(start), Qt::ElideRight, box.width());
    const int height = metrics.lineSpacing() * static_cast<int>(lines.size());
    // Centres the block, so a single line sits in the middle: two lines of 15 pixels in a box of
    // 34 start 2 below its top.
    int y = box.top() + (box.height() - height) / 2;
    for (const QString& line : lines) {
        painter.drawText(QRect(box.left(), y, box.width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                         line);
        y += metrics.lineSpacing();
    }
}

} // namespace

QRect ClipboardRowDelegate::partRect(const QRect& row, Part part)
{
    const QRect box = inner(row);
    const int centreY = box.center().y() - actionSide / 2;
    // Counts squares from the right edge; the 1 is there because QRect::right() is the last pixel
    // inside. In a row 300 wide at x 0 the inner box spans 8 to 291, so remove starts at 292 - 18
    // = 274, pin at 248 and send at 222.
    const auto action = [&](int fromRight) {
        return QRect(box.right() + 1 - (fromRight + 1) * actionSide - fromRight * spacing, centreY, actionSide,
                     actionSide);
    };
    switch (part) {
    case Part::remove: return action(0);
    case Part::pin: return action(1);
    case Part::send: return action(2);
    // Both corners belong to the rectangle. In the 300-wide row, main runs from 8 to 214 and the
    // pixels up to send at 222 belong to no part.
    case Part::main: return QRect(box.topLeft(), QPoint(action(2).left() - spacing, box.bottom()));
    case Part::none: break;
    }
    return {};
}

ClipboardRowDelegate::Part ClipboardRowDelegate::partAt(const QRect& row, const QPoint& point)
{
    // Hover plays no role here: an action is hit even while paint() leaves it out. A point in the
    // insets or between two parts gives none.
    for (const Part part : {Part::remove, Part::pin, Part::send, Part::main}) {
        if (partRect(row, part).contains(point))
            return part;
    }
    return Part::none;
}

QSize ClipboardRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), rowHeight};
}

void ClipboardRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The cast is unchecked, so the view must use a ClipboardItemListModel directly; with a proxy
    // model between them this would read the wrong type.
    const auto* model = static_cast<const ClipboardItemListModel*>(index.model());
    const ClipboardItem& item = model->item(index.row());
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    const QColor foreground = option.palette.color(QPalette::WindowText);
    QColor secondary = foreground;
    secondary.setAlphaF(0.6F);
    QColor tertiary = foreground;
    tertiary.setAlphaF(0.35F);

    // The view paints its other rows with the same painter, so the hint, font and pen set below
    // must not outlive this row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor fill = foreground;
    fill.setAlphaF(hovered ? 0.08F : 0.03F);
    QPainterPath background;
    background.addRoundedRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    painter->fillPath(background, fill);

    const QRect main = partRect(option.rect, Part::main);
    int textLeft = main.left();
    const auto& symbols = platform::SymbolRegistry::standard();
    if (item.image()) {
        const QRect frame(main.left(), main.center().y() - 15, 40, 30);
        // While this is null the frame's outline is still drawn and the text keeps its place, so
        // nothing shifts when the picture arrives.
        const QPixmap thumb =
            thumbnails_.thumbnail(item, frame.size(), ClipboardThumbnails::Fit::whole, painter->device()->devicePixelRatioF());
        QPainterPath clip;
        clip.addRoundedRect(QRectF(frame), 4, 4);
        // The clip is for the picture alone. Left in place, it would cut off the outer half of the
        // outline drawn after it.
        painter->save();
        painter->setClipPath(clip);
        // The pixmap counts device pixels: one of 80 by 60 at ratio 2 takes up 40 by 30 here.
        const QSize shown = thumb.deviceIndependentSize().toSize();
        painter->drawPixmap(QRect(QPoint(frame.center().x() - shown.width() / 2 + 1,
                                         frame.center().y() - shown.height() / 2 + 1),
                                  shown),
                            thumb);
        painter->restore();
        painter->setPen(QPen(QColor(255, 255, 255, 31), 0.5));
        painter->drawPath(clip);
        textLeft = frame.right() + 1 + spacing;
    } else {
        symbols.paint(*painter, QRectF(main.left() + 3, main.center().y() - 6, 12, 12), "text.alignleft", secondary);
        textLeft = main.left() + 18 + spacing;
    }
    QFont font = option.font;
    font.setPixelSize(12);
    painter->setFont(font);
    painter->setPen(foreground);
    drawTwoLines(*painter, QRect(QPoint(textLeft, main.top()), main.bottomRight()),
                 index.data(Qt::DisplayRole).toString(), font);

    const auto action = [&](Part part, std::string_view symbol, const QColor& color, bool visible) {
        if (!visible)
            return;
        const QRect box = partRect(option.rect, part);
        symbols.paint(*painter, QRectF(box).adjusted(3.5, 3.5, -3.5, -3.5), symbol, color);
    };
    action(Part::send, item.image() ? "square.and.arrow.up" : "qrcode", secondary, hovered);
    // A pinned item keeps its pin without the pointer and shows it in the highlight colour, so the
    // mark also tells the state.
    action(Part::pin, item.pinned ? "pin.fill" : "pin",
           item.pinned ? option.palette.color(QPalette::Highlight) : secondary, hovered || item.pinned);
    action(Part::remove, "xmark.circle.fill", tertiary, hovered);
    painter->restore();
}

} // namespace tervalin::app
