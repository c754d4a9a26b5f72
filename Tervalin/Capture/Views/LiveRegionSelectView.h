// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "VantrelCore/Geometry/Rect.h"

#include <QRegion>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tervalin::app {

// The user drags a rectangle over the live screen: until a drag begins a
// hint box near the bottom says what to do; while dragging, the rectangle's
// outline follows the pointer. A release with a rectangle of at least
// 20 × 20 points calls `onSelected` with it; a click or a smaller drag
// calls `onCancel`, as Escape does.
//
// The screen stays live beneath: the view's window is cut down to what the
// view draws (the hint box or the outline), so the desktop needs no
// compositor for the rest to show through. That leaves nothing to dim the
// screen with; the outline alone marks the selection.
class LiveRegionSelectView final : public QWidget {
public:
    std::function<void(vantrel::core::Rect)> onSelected;
    std::function<void()> onCancel;

    static const QString hintText;

    explicit LiveRegionSelectView(QWidget* parent = nullptr);

    const std::optional<vantrel::core::Point>& origin() const { return origin_; }
    const std::optional<vantrel::core::Rect>& selection() const { return selection_; }
    // What the view draws and its window shows, in view points.
    QRegion shownRegion() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRectF hintBox() const;
    void reshape();
    void pressed(QPointF point);
    void dragged(QPointF point);
    void released(QPointF point);

    std::optional<vantrel::core::Point> origin_;
    std::optional<vantrel::core::Rect> selection_;
};

} // namespace tervalin::app
