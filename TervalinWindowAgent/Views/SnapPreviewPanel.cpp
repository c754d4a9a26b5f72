// SPDX-License-Identifier: GPL-3.0-or-later
#include "TervalinWindowAgent/Views/SnapPreviewPanel.h"

#include "Platform/UI/QtDevicePixels.h"

#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>

#include <cmath>

namespace tervalin::window_agent {

namespace {

// The outline itself: the accent colour, faint inside and strong along the
// rounded edge.
class OutlineShape final : public QWidget {
public:
    // The shape fills the panel, so it too must let the mouse through.
    OutlineShape() { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The fill and border share the palette's highlight colour and differ only in opacity.
        QColor fill = palette().color(QPalette::Highlight);
        QColor border = fill;
        fill.setAlphaF(SnapPreviewPanel::fillAlpha);
        border.setAlphaF(SnapPreviewPanel::borderAlpha);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half the border of 2 is 1, so a widget of 400 by 300 gets a path of 398 by 298 and the
        // whole stroke stays within its edges.
        const double inset = SnapPreviewPanel::borderWidth / 2.0;
        painter.setPen(QPen(border, SnapPreviewPanel::borderWidth));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), SnapPreviewPanel::cornerRadius,
                                SnapPreviewPanel::cornerRadius);
    }
};

// Rounds each of the four values on its own to the nearest integer.
QRect panelRect(const vantrel::core::Rect& geometry)
{
    return {static_cast<int>(std::lround(geometry.minX())), static_cast<int>(std::lround(geometry.minY())),
            static_cast<int>(std::lround(geometry.width())), static_cast<int>(std::lround(geometry.height()))};
}

} // namespace

// The callback may use panel_ as soon as it is registered: panel_ is declared before the
// subscription and is already null by then.
SnapPreviewPanel::SnapPreviewPanel(SnapPreviewOutline& outline)
    : subscription_(outline.observe([this](const std::optional<SnapPreviewOutline::Shown>& shown) { present(shown); }))
{
    // Takes up an outline that was showing before this panel subscribed.
    present(outline.shown());
}

// The subscription goes before the panel, being declared after it.
SnapPreviewPanel::~SnapPreviewPanel() = default;

void SnapPreviewPanel::present(const std::optional<SnapPreviewOutline::Shown>& shown)
{
    // Hiding before the first show has nothing to act on and does not create the panel.
    if (!shown) {
        if (panel_)
            panel_->orderOut();
        return;
    }
    // Created on the first show and reused afterwards, so the window flag is set once, before the
    // window is visible.
    if (!panel_) {
        panel_ = std::make_unique<platform::FloatingPanel>();
        // Clicks and drags pass through to the windows below.
        panel_->setWindowFlag(Qt::WindowTransparentForInput);
        // The window flag above speaks to the window system; this attribute covers mouse delivery
        // inside Qt.
        panel_->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* layout = new QVBoxLayout(panel_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout gives the shape to the panel, which owns and deletes it.
        layout->addWidget(new OutlineShape);
    }
    // Runs for every shown value, so an outline that is already visible follows the new geometry.
    platform::placeWindow(*panel_, panelRect(shown->panelGeometry));
    panel_->orderFront();
}

} // namespace tervalin::window_agent
