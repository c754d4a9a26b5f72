// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/SnipServices.h"

#include "Platform/Capture/CapturedImage.h"
#include "VantrelCore/Geometry/Rect.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace tervalin::app {

// The window picker over one screen: the frozen still of that screen,
// lightly dimmed, with the frontmost candidate window under the pointer
// tinted and outlined in the accent colour, or, over no candidate, the
// hint. A left click on a highlighted window hands its number to `onPick`;
// elsewhere a click does nothing. The candidates come after the view shows
// (offer()); a click before them waits for them. The same view serves one
// showing after another (begin()). Escape is the overlay window's.
class WindowPickerView final : public QWidget {
public:
    std::function<void(std::uint32_t)> onPick;

    static constexpr const char* hintText = "Click a window to capture it \u00b7 Esc to cancel";

    // `screen` is the frame of the screen the view covers, and the
    // candidates' frames, in the desktop's device pixels.
    WindowPickerView(platform::SharedImage still, const vantrel::core::Rect& screen, QWidget* parent = nullptr);

    // A new showing over `still` of `screen`, without candidates yet.
    void begin(platform::SharedImage still, const vantrel::core::Rect& screen);
    // The candidate windows, front to back: the one under the pointer is
    // highlighted, and a click that waited for them picks the one it landed
    // on.
    void offer(std::vector<PickableWindow> candidates);
    // The showing is over: lets the still and `onPick` go.
    void end();

    std::optional<std::uint32_t> highlighted() const;
    // The highlight in view coordinates.
    std::optional<QRect> highlightRect() const;
    QRect hintBox() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The highlight for the pointer at `local` (view coordinates).
    void updateHighlight(QPointF local);
    // Device pixels per unit of the view.
    double pixelsPerUnit() const;

    // The still's pixels, not copied: the image keeps them.
    QImage image_;
    vantrel::core::Rect screen_;
    std::vector<PickableWindow> candidates_;
    bool offered_ = false;
    std::optional<PickableWindow> highlight_;
    // Where the pointer last moved, and where the last left click before
    // the candidates landed.
    std::optional<QPointF> pointer_;
    std::optional<QPointF> waitingClick_;
};

} // namespace tervalin::app
