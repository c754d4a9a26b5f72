// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TervalinWindowAgent/Snapping/SnapPreviewOutline.h"

#include "Platform/Foundation/Subscription.h"
#include "Platform/UI/FloatingPanel.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace tervalin::window_agent {

// The drawn outline of the zone a dragged window will snap to: a rounded
// rectangle tinted with the desktop's accent colour, in a floating panel
// that lies exactly where the window will go. It takes no focus and lets
// every click and drag through to the windows below, so it never gets in
// the way of the drag it follows.
//
// It shows what the outline model says: made on the first show, then only
// moved, shown and hidden. Main thread only; the model must outlive it.
class SnapPreviewPanel {
public:
    static constexpr int cornerRadius = 12;
    static constexpr int borderWidth = 2;
    static constexpr double fillAlpha = 0.2;
    static constexpr double borderAlpha = 0.82;

    explicit SnapPreviewPanel(SnapPreviewOutline& outline);
    ~SnapPreviewPanel();
    SnapPreviewPanel(const SnapPreviewPanel&) = delete;
    SnapPreviewPanel& operator=(const SnapPreviewPanel&) = delete;

    // Nothing before the first show.
    platform::FloatingPanel* panel() const { return panel_.get(); }

private:
    void present(const std::optional<SnapPreviewOutline::Shown>& shown);

    std::unique_ptr<platform::FloatingPanel> panel_;
    platform::Subscription subscription_;
};

} // namespace tervalin::window_agent
