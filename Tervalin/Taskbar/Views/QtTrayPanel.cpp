// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Taskbar/Views/QtTrayPanel.h"

#include "Tervalin/Taskbar/Views/QtTaskbarEventMonitors.h"
#include "Tervalin/Taskbar/Views/TaskbarScreenSpace.h"

#include "VantrelDesign/Appearance.h"

#include "Platform/UI/FloatingPanel.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tervalin::app {

namespace {

// The flyout's ground: the regular material in a rounded rectangle.
class TrayGround final : public platform::FloatingPanel {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), QtTrayPanel::cornerRadius, QtTrayPanel::cornerRadius);
        // The colour is looked up on each paint, so the next repaint follows a changed appearance.
        painter.fillPath(shape, vantrel::design::semanticColor(vantrel::design::SemanticStyle::regularMaterial,
                                                               vantrel::design::appearanceOf(*this)));
    }
};

} // namespace

QtTrayPanel::QtTrayPanel(TrayFlyoutMaker makeFlyout)
    : makeFlyout_(std::move(makeFlyout)), window_(std::make_unique<TrayGround>())
{
    window_->setWindowTitle(QStringLiteral("Tervalin Tray Panel"));
    // Only a starting size; setFrame() replaces it.
    window_->setGeometry(0, 0, 380, 560);
    // The panel keeps the height it is given, within the screen; taller
    // content scrolls.
    scroller_ = new QScrollArea(window_.get());
    scroller_->setFrameShape(QFrame::NoFrame);
    // The flyout is resized along with the viewport. With the horizontal bar off as well, it has
    // to fit the panel's width, and only its height scrolls.
    scroller_->setWidgetResizable(true);
    scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the area nor its viewport fills its background, as that would cover the material the
    // window paints beneath them.
    scroller_->setAutoFillBackground(false);
    scroller_->viewport()->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // By default the layout of a top-level window imposes its minimum size on the window, which
    // could override the frame given to setFrame().
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(scroller_);
    // Creates the native window now; until then windowHandle() is null and window() could not name
    // the panel.
    window_->winId();
}

// Defined here because the header only declares FloatingPanel, and the unique_ptr needs the
// complete type to delete it.
QtTrayPanel::~QtTrayPanel() = default;

PanelWindow QtTrayPanel::window() const { return panelWindow(window_->windowHandle()); }

vantrel::core::Rect QtTrayPanel::frame() const { return windowFrame(*window_); }

void QtTrayPanel::setFrame(const vantrel::core::Rect& frame) { placeWindow(*window_, frame); }

bool QtTrayPanel::isVisible() const { return window_->isVisible(); }

void QtTrayPanel::orderFront() { window_->orderFront(); }

void QtTrayPanel::orderOut() { window_->orderOut(); }

QWidget& QtTrayPanel::widget() { return *window_; }

void QtTrayPanel::setContent(TrayFlyoutActions actions)
{
    // The scroll area deletes the flyout it held.
    flyout_ = makeFlyout_(std::move(actions));
    // The scroll area owns the flyout and flyout_ merely points to it. The pointer was replaced
    // before this call, so it does not refer to the old flyout once that is deleted.
    scroller_->setWidget(flyout_);
}

} // namespace tervalin::app
