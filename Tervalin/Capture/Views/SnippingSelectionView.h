// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/SnipLayout.h"

#include "Platform/Capture/CapturedImage.h"
#include "VantrelCore/Geometry/Rect.h"

#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace tervalin::app {

// The frozen screen, dimmed, in which the user drags a rectangle: the
// selection shows undimmed with its size in pixels, and until it is
// accepted guide lines cross at the pointer and a loupe magnifies the
// pixels under it eight times. A release with a selection of at least 3 × 3
// points accepts it for good; Escape cancels in either state. Repaints
// cover only what changed.
class SnippingSelectionView final : public QWidget {
public:
    std::function<void(vantrel::core::Rect, vantrel::core::Point)> onSelectionFinished;
    std::function<void()> onCancel;

    SnippingSelectionView(platform::SharedImage image, QWidget* parent = nullptr);

    bool isLocked() const { return locked_; }
    const std::optional<vantrel::core::Rect>& selection() const { return selection_; }
    // One step of the loupe's animation (the timer's, or a test's).
    void tickLoupe();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    vantrel::core::Size bounds() const;
    // What the pointer, the selection and the loupe cover now.
    QRegion movingParts() const;
    void changeThen(const std::function<void()>& change);
    void drawSizeLabel(QPainter& painter, const vantrel::core::Rect& selection) const;
    void drawLoupe(QPainter& painter, vantrel::core::Point pointer);
    QString sizeText(const vantrel::core::Rect& selection) const;

    platform::SharedImage pixels_;
    QImage image_;
    std::optional<vantrel::core::Point> origin_;
    std::optional<vantrel::core::Rect> selection_;
    bool locked_ = false;
    std::optional<vantrel::core::Point> mousePoint_;
    Loupe loupe_;
    QTimer loupeTimer_;
};

} // namespace tervalin::app
