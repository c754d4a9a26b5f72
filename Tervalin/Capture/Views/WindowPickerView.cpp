// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Views/WindowPickerView.h"

#include "Tervalin/Capture/Views/CaptureOverlayStyle.h"
#include "Tervalin/Capture/WindowPickerCandidates.h"

#include "Platform/UI/CapturedImageConversion.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <utility>

namespace tervalin::app {

namespace {

constexpr double dimming = 0.18;
constexpr double tint = 0.18;
constexpr int outline = 2;

// Rounds to the nearest of Qt's 0 to 255 steps: 0.18 gives 45.9 and so 46.
int alpha(double opacity) { return static_cast<int>(std::lround(opacity * 255)); }

} // namespace

WindowPickerView::WindowPickerView(platform::SharedImage still, const vantrel::core::Rect& screen, QWidget* parent)
    : QWidget(parent), image_(platform::toQImage(still)), screen_(screen)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
}

// Clears all that belongs to the previous showing; a waiting click left over would otherwise pick
// a window in the new one. onPick is not touched, so it carries over unless end() has cleared it.
void WindowPickerView::begin(platform::SharedImage still, const vantrel::core::Rect& screen)
{
    image_ = platform::toQImage(still);
    screen_ = screen;
    candidates_.clear();
    offered_ = false;
    highlight_.reset();
    pointer_.reset();
    waitingClick_.reset();
    update();
}

void WindowPickerView::offer(std::vector<PickableWindow> candidates)
{
    candidates_ = std::move(candidates);
    offered_ = true;
    // A waiting click takes precedence over where the pointer is now, and is taken out first so
    // that it is used once. With no click, the last pointer position gets its highlight without
    // the mouse having to move.
    if (const auto click = std::exchange(waitingClick_, std::nullopt)) {
        updateHighlight(*click);
        if (highlight_ && onPick)
            onPick(highlight_->id);
    } else if (pointer_) {
        updateHighlight(*pointer_);
    }
}

void WindowPickerView::end()
{
    onPick = nullptr;
    // Handing back its own screen_ leaves the frame as it was while the rest is reset.
    begin(nullptr, screen_);
}

std::optional<std::uint32_t> WindowPickerView::highlighted() const
{
    return highlight_ ? std::optional<std::uint32_t>(highlight_->id) : std::nullopt;
}

std::optional<QRect> WindowPickerView::highlightRect() const
{
    if (!highlight_)
        return std::nullopt;
    const vantrel::core::Rect& frame = highlight_->frame;
    const double scale = pixelsPerUnit();
    // Takes off the screen's origin, then scales to view units. For a screen at x 1920, 2560 wide,
    // in a view 1280 wide, a window at 2120 lands at (2120 - 1920) / 2 = 100. The aligned
    // rectangle rounds outwards, so no partly covered pixel is left out.
    return QRectF((frame.minX() - screen_.minX()) / scale, (frame.minY() - screen_.minY()) / scale,
                  frame.width() / scale, frame.height() / scale)
        .toAlignedRect();
}

QRect WindowPickerView::hintBox() const
{
    const QFontMetrics metrics(overlayHintFont());
    const int textWidth = metrics.horizontalAdvance(QString::fromUtf8(hintText));
    const int boxWidth = textWidth + 24;
    const int boxHeight = metrics.height() + 12;
    // Centres the text and moves left by the padding of 12. The padding here, 12 at the sides and
    // 6 above and below, must match the inset paintEvent uses for the text.
    const int left = (width() - textWidth) / 2 - 12;
    // The box ends 12 percent above the lower edge: at a height of 1000, at 880.
    const int bottom = height() - static_cast<int>(std::lround(0.12 * height()));
    return {left, bottom - boxHeight, boxWidth, boxHeight};
}

// Taken from the widths and used for both axes, so it assumes the view has the proportions of the
// screen.
double WindowPickerView::pixelsPerUnit() const { return width() > 0 ? screen_.width() / width() : 1; }

void WindowPickerView::updateHighlight(QPointF local)
{
    const double scale = pixelsPerUnit();
    // The reverse of the mapping in highlightRect: view x 100 at scale 2 on a screen starting at
    // 1920 is desktop x 2120.
    const auto found =
        frontmostWindowAt(candidates_, {screen_.minX() + local.x() * scale, screen_.minY() + local.y() * scale});
    // Moves within the same window end here and cause no repaint.
    if (found == highlight_)
        return;
    // What was drawn before and what is drawn now; the hint shows exactly
    // while nothing is highlighted.
    QRegion changed = highlightRect() ? QRegion(*highlightRect()) : QRegion(hintBox());
    // Assigned between the two region computations because highlightRect reads it; any earlier and
    // the old highlight would stay on screen.
    highlight_ = found;
    changed += highlightRect() ? QRegion(*highlightRect()) : QRegion(hintBox());
    update(changed);
}

void WindowPickerView::mouseMoveEvent(QMouseEvent* event)
{
    // Kept even before the candidates have come, for offer() to use.
    pointer_ = event->position();
    updateHighlight(event->position());
}

void WindowPickerView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Each further click before the candidates replaces the one waiting, so the last one counts.
    if (!offered_) {
        waitingClick_ = event->position();
        return;
    }
    // The highlight is worked out anew from the click's own position, so the pick does not depend
    // on a move event having come first.
    updateHighlight(event->position());
    if (highlight_ && onPick)
        onPick(highlight_->id);
}

void WindowPickerView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The still holds the screen's pixels, which may be more than its
    // points. It is dimmed where it is drawn, rather than copied dimmed up
    // front: the picker is on screen sooner.
    const QRect area = event->rect();
    const double scaleX = width() > 0 ? static_cast<double>(image_.width()) / width() : 1;
    const double scaleY = height() > 0 ? static_cast<double>(image_.height()) / height() : 1;
    // The still replaces what was there: copied, not blended.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(area), image_,
                      QRectF(area.x() * scaleX, area.y() * scaleY, area.width() * scaleX, area.height() * scaleY));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(area, QColor(0, 0, 0, alpha(dimming)));
    if (const auto box = highlightRect()) {
        QColor fill = captureAccent();
        fill.setAlpha(alpha(tint));
        painter.fillRect(*box, fill);
        painter.setPen(QPen(captureAccent(), outline));
        // Inset by half the pen's width, the 2 wide outline lies wholly inside the box. That keeps
        // it within the area updateHighlight repaints.
        const QRectF inset = QRectF(*box).adjusted(outline / 2.0, outline / 2.0, -outline / 2.0, -outline / 2.0);
        painter.drawRect(inset);
        return;
    }
    const QRect box = hintBox();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(box, 8, 8);
    painter.fillPath(rounded, QColor(0, 0, 0, alpha(0.7)));
    painter.setFont(overlayHintFont());
    painter.setPen(Qt::white);
    painter.drawText(box.adjusted(12, 6, -12, -6), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(hintText));
}

} // namespace tervalin::app
