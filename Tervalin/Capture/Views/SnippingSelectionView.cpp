// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Views/SnippingSelectionView.h"

#include "Tervalin/Capture/Views/CaptureOverlayStyle.h"

#include "Platform/UI/CapturedImageConversion.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tervalin::app {

using vantrel::core::Point;
using vantrel::core::Rect;
using vantrel::core::Size;

namespace {

// Measured in view units, not image pixels, so a plain click or a tiny drag does not count as a
// selection.
constexpr double minimumSide = 3;
// Integer division gives 16 ms, a little faster than 60 steps a second.
constexpr int loupeStepMs = 1000 / 60;

// Shared by movingParts and drawSizeLabel: the label must be measured for repainting in the font
// it is drawn in, or parts of an old label would stay on screen.
QFont labelFont()
{
    QFont font;
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

// The image is made from the member, since the parameter has been moved from by then. This relies
// on pixels_ being declared before image_. Mouse tracking lets the guides and loupe follow the
// pointer with no button held, and the focus policy lets Escape arrive.
SnippingSelectionView::SnippingSelectionView(platform::SharedImage image, QWidget* parent)
    : QWidget(parent), pixels_(std::move(image)),
      image_(platform::toQImage(pixels_))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    loupeTimer_.setInterval(loupeStepMs);
    connect(&loupeTimer_, &QTimer::timeout, this, [this] { tickLoupe(); });
}

Size SnippingSelectionView::bounds() const { return {static_cast<double>(width()), static_cast<double>(height())}; }

// Once the selection is locked the loupe is no longer drawn, so showing the view again needs no
// timer.
void SnippingSelectionView::showEvent(QShowEvent*)
{
    if (!locked_)
        loupeTimer_.start();
}

void SnippingSelectionView::hideEvent(QHideEvent*) { loupeTimer_.stop(); }

// Describes the present state only, so callers take it once before a change and once after, and
// repaint both. Whatever paintEvent draws for the selection or pointer must fit in here, or it
// leaves traces behind.
QRegion SnippingSelectionView::movingParts() const
{
    QRegion region;
    if (selection_) {
        // Its outline; the inside changes only where the selection grows or
        // shrinks (see changeThen).
        const QRect box = overlayQRect(*selection_).toAlignedRect().adjusted(-3, -3, 3, 3);
        // The box already reaches 3 out, so cutting it back by 6 leaves a ring 3 pixels to each
        // side of the edge. For a very small selection the inner rectangle is empty and the whole
        // box is repainted: 4 × 4 grows to 10 × 10, and nothing is cut from it.
        region += QRegion(box).subtracted(QRegion(box.adjusted(6, 6, -6, -6)));
        const QFontMetrics metrics(labelFont());
        const QString text = sizeText(*selection_);
        const Rect label = sizeLabelBox(
            *selection_, {static_cast<double>(metrics.horizontalAdvance(text)), static_cast<double>(metrics.height())});
        region += overlayQRect(label).toAlignedRect().adjusted(-1, -1, 1, 1);
    }
    if (!locked_ && mousePoint_) {
        const int x = static_cast<int>(std::floor(mousePoint_->x));
        const int y = static_cast<int>(std::floor(mousePoint_->y));
        // Three rows around the line allow for its fractional position: at y = 100.7 they are rows
        // 99 to 101.
        region += QRect(0, y - 1, width(), 3);
        region += QRect(x - 1, 0, 3, height());
        // The centre is asked of a copy, so this const method leaves the loupe's own state as it
        // is.
        Loupe probe = loupe_;
        const Point centre = probe.centre(*mousePoint_, bounds());
        // The extra 3 covers the half of the 1.5 wide ring that lies outside the circle, and the
        // fraction lost when the centre is cut to integers.
        const int reach = static_cast<int>(Loupe::radius) + 3;
        region += QRect(static_cast<int>(centre.x) - reach, static_cast<int>(centre.y) - reach, 2 * reach, 2 * reach);
    }
    return region;
}

// Every change of selection, pointer or lock by the mouse handlers goes through here, since the
// old region can be computed only before the change is made.
void SnippingSelectionView::changeThen(const std::function<void()>& change)
{
    const QRegion before = movingParts();
    const QRect selectedBefore = selection_ ? overlayQRect(*selection_).toAlignedRect() : QRect();
    change();
    const QRect selectedAfter = selection_ ? overlayQRect(*selection_).toAlignedRect() : QRect();
    // The exclusive-or is the area that turns from dimmed to clear or back. If a selection grows
    // from 100 × 100 to 110 × 100 at the same corner, that is a strip 10 wide, and the inside is
    // not redrawn.
    update(before + movingParts() + QRegion(selectedBefore).xored(QRegion(selectedAfter)));
}

void SnippingSelectionView::mousePressEvent(QMouseEvent* event)
{
    if (locked_ || event->button() != Qt::LeftButton)
        return;
    const Point point = overlayPoint(event->position());
    changeThen([&] {
        origin_ = point;
        mousePoint_ = point;
        // Starts at zero size, which paintEvent does not show as a selection, and replaces one
        // left by an earlier release that was too small.
        selection_ = Rect(point.x, point.y, 0, 0);
    });
}

void SnippingSelectionView::mouseMoveEvent(QMouseEvent* event)
{
    if (locked_)
        return;
    const Point point = overlayPoint(event->position());
    changeThen([&] {
        mousePoint_ = point;
        // The button test is needed because origin_ stays set after a release that was too small;
        // without it, mere hovering would go on resizing the selection. Minimum and absolute
        // difference allow a drag in any direction: from (200, 150) to (120, 180) gives x 120, y
        // 150, width 80, height 30.
        if (origin_ && (event->buttons() & Qt::LeftButton))
            selection_ = Rect(std::min(origin_->x, point.x), std::min(origin_->y, point.y),
                              std::abs(point.x - origin_->x), std::abs(point.y - origin_->y));
    });
}

void SnippingSelectionView::mouseReleaseEvent(QMouseEvent* event)
{
    if (locked_ || !selection_ || event->button() != Qt::LeftButton)
        return;
    const Point point = overlayPoint(event->position());
    // The release may lie beyond the last move event, so the rectangle is brought up to date
    // before its size is judged.
    if (origin_)
        changeThen([&] {
            selection_ = Rect(std::min(origin_->x, point.x), std::min(origin_->y, point.y),
                              std::abs(point.x - origin_->x), std::abs(point.y - origin_->y));
        });
    if (selection_->width() < minimumSide || selection_->height() < minimumSide)
        return;
    // Locking inside changeThen erases the guides and loupe: they belong to the region before the
    // change and not to the one after.
    changeThen([&] { locked_ = true; });
    loupeTimer_.stop();
    setCursor(Qt::ArrowCursor);
    // Called last, when the view is already locked and its timer stopped. Both arguments are in
    // view coordinates, not image pixels.
    if (onSelectionFinished)
        onSelectionFinished(*selection_, point);
}

void SnippingSelectionView::leaveEvent(QEvent*)
{
    // With no pointer the guides and loupe vanish and tickLoupe does nothing; the selection stays.
    changeThen([&] { mousePoint_.reset(); });
}

void SnippingSelectionView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    loupeTimer_.stop();
    if (onCancel)
        onCancel();
}

void SnippingSelectionView::tickLoupe()
{
    if (locked_ || !mousePoint_)
        return;
    // Taken before the step, since tick may move the loupe and its old place must be repainted as
    // well.
    const QRegion before = movingParts();
    if (loupe_.tick(*mousePoint_, bounds()))
        update(before + movingParts());
}

QString SnippingSelectionView::sizeText(const Rect& selection) const
{
    // Converts view units to image pixels: a view 1280 wide over an image 2560 wide has a factor
    // of 2, so a width of 100.5 reads 201. A view without width or height uses 1 instead of
    // dividing by zero.
    const double sx = width() > 0 ? static_cast<double>(pixels_->width) / width() : 1;
    const double sy = height() > 0 ? static_cast<double>(pixels_->height) / height() : 1;
    return QStringLiteral("%1 × %2")
        .arg(static_cast<long long>(std::lround(selection.width() * sx)))
        .arg(static_cast<long long>(std::lround(selection.height() * sy)));
}

void SnippingSelectionView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    // At equal sizes the part is copied one to one. Otherwise the view rectangle is mapped into
    // the picture: at a factor of 2, x 100 and width 50 become 200 and 100.
    const bool sameSize = image_.width() == width() && image_.height() == height();
    const auto drawPart = [&](const QImage& picture, const QRect& part) {
        if (sameSize) {
            painter.drawImage(part, picture, part);
            return;
        }
        const double sx = static_cast<double>(picture.width()) / width();
        const double sy = static_cast<double>(picture.height()) / height();
        painter.drawImage(QRectF(part), picture,
                          QRectF(part.x() * sx, part.y() * sy, part.width() * sx, part.height() * sy));
    };
    // The still is dimmed as it is drawn rather than kept dimmed in a copy
    // of its own: a second screen-sized picture made before the overlay
    // could show was most of its time on screen, and the dimming of the
    // few changed areas of a repaint costs next to nothing.
    // The still replaces what was there: copied, not blended.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    drawPart(image_, exposed);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const bool selecting = selection_ && selection_->width() > 0 && selection_->height() > 0;
    // The selection is cut out of the dimming, so its pixels keep the brightness just drawn. An
    // empty selection cuts out nothing.
    QRegion dimmed(exposed);
    if (selecting)
        dimmed -= overlayQRect(*selection_).toRect();
    painter.save();
    painter.setClipRegion(dimmed);
    painter.fillRect(exposed, QColor(0, 0, 0, static_cast<int>(std::lround(0.35 * 255))));
    painter.restore();
    if (selecting) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(captureAccent(), 1.5));
        painter.setBrush(Qt::NoBrush);
        // Moved out by half a unit, the 1.5 wide pen covers from 0.25 inside to 1.25 outside the
        // selection, within the ring movingParts reports.
        painter.drawRect(overlayQRect(*selection_).adjusted(-0.5, -0.5, 0.5, 0.5));
        drawSizeLabel(painter, *selection_);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    if (!locked_ && mousePoint_) {
        QPainterPath guides;
        guides.moveTo(0, mousePoint_->y);
        guides.lineTo(width(), mousePoint_->y);
        guides.moveTo(mousePoint_->x, 0);
        guides.lineTo(mousePoint_->x, height());
        painter.setPen(QPen(QColor(255, 255, 255, static_cast<int>(0.22 * 255)), 0.5));
        painter.drawPath(guides);
        drawLoupe(painter, *mousePoint_);
    }
}

void SnippingSelectionView::drawSizeLabel(QPainter& painter, const Rect& selection) const
{
    const QFont font = labelFont();
    const QFontMetrics metrics(font);
    const QString text = sizeText(selection);
    // Must be computed from the same text and metrics as in movingParts, so that the box repainted
    // is the box drawn.
    const Rect box = sizeLabelBox(
        selection, {static_cast<double>(metrics.horizontalAdvance(text)), static_cast<double>(metrics.height())});
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, static_cast<int>(0.7 * 255)));
    painter.drawRoundedRect(overlayQRect(box), 5, 5);
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(overlayQRect(box).adjusted(6, 6, -6, -6), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void SnippingSelectionView::drawLoupe(QPainter& painter, Point pointer)
{
    const Point centre = loupe_.centre(pointer, bounds());
    const double radius = Loupe::radius;
    const double zoom = Loupe::magnification;
    const QRectF circle(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius);
    painter.save();
    QPainterPath clip;
    clip.addEllipse(circle);
    painter.setClipPath(clip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The picture at eight times its size with the pointer's point on the
    // circle's centre: only the part inside the circle is drawn.
    const double sx = static_cast<double>(image_.width()) / std::max(1, width());
    const double sy = static_cast<double>(image_.height()) / std::max(1, height());
    // At a zoom of 8 the source starts an eighth of the radius left of and above the pointer: a
    // radius of 64 would give a start 8 units away and a width of 16. The factors sx and sy then
    // turn view units into image pixels.
    const QRectF source((pointer.x - (centre.x - circle.left()) / zoom) * sx,
                        (pointer.y - (centre.y - circle.top()) / zoom) * sy, circle.width() / zoom * sx,
                        circle.height() / zoom * sy);
    // Near a screen edge part of the source lies outside the picture, and this black shows there.
    painter.fillRect(circle, Qt::black);
    painter.drawImage(circle, image_, source);
    QColor frame = captureAccent();
    frame.setAlphaF(0.9F);
    painter.setPen(QPen(frame, 1));
    painter.setBrush(Qt::NoBrush);
    // A square of one view unit, magnified, around the point under the pointer.
    painter.drawRect(QRectF(centre.x - zoom / 2, centre.y - zoom / 2, zoom, zoom));
    // Drops the circular clip before the ring is drawn; under it the outer half of the ring would
    // be cut away.
    painter.restore();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, static_cast<int>(0.9 * 255)), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

} // namespace tervalin::app
