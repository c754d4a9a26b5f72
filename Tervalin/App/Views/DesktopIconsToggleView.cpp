// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/App/Views/DesktopIconsToggleView.h"

#include "Tervalin/Taskbar/TaskbarUtilities.h"
#include "Tervalin/Taskbar/Views/QtTaskbarDesktop.h"
#include "Tervalin/Taskbar/Views/TaskbarScreenSpace.h"

#include "Platform/UI/QtDevicePixels.h"
#include "Platform/UI/StatusItemIcon.h"
#include "VantrelCore/Geometry/ScreenPoints.h"

#include <QEnterEvent>
#include <QHBoxLayout>

namespace tervalin::app {

namespace {

// Opaque while the pointer is over it, half transparent otherwise. A window
// of the desktop's layer: below every normal window (_NET_WM_STATE_BELOW),
// never floating over the user's work.
class HoverPanel final : public QWidget {
public:
    // Two settings keep the focus away: the window flag makes the panel refuse it, and the
    // attribute below keeps showing it from activating it. With no parent widget, whoever makes
    // the panel must delete it.
    HoverPanel()
        : QWidget(nullptr,
                  Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnBottomHint)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setWindowTitle(QStringLiteral("Desktop icons"));
        setWindowOpacity(0.5);
    }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        setWindowOpacity(1.0);
        QWidget::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        setWindowOpacity(0.5);
        QWidget::leaveEvent(event);
    }
};

} // namespace

DesktopIconsToggleView::DesktopIconsToggleView(std::function<vantrel::core::VantrelConfig()> configuration)
    : configuration_(std::move(configuration))
{
}

// The button and the layout belong to the panel and go with it; deleting a null panel does
// nothing.
DesktopIconsToggleView::~DesktopIconsToggleView() { delete panel_; }

// A second call while the panel exists changes nothing, not even the model. The model is kept by
// address and read again on each click, so it must live until orderOutAndDrop().
void DesktopIconsToggleView::show(DesktopIconsToggleModel& model)
{
    if (panel_)
        return;
    model_ = &model;
    auto* panel = new HoverPanel;
    panel_ = panel;
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(6, 6, 6, 6);
    button_ = new QPushButton(panel);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setMinimumWidth(166);
    // The panel is the connection's context, so Qt drops the connection with it. `onTap` is looked
    // up at the click: one set after show() still runs, and an empty one is skipped.
    QObject::connect(button_, &QPushButton::clicked, panel, [this] {
        if (model_->onTap)
            model_->onTap();
    });
    layout->addWidget(button_);
    // The label is set before adjustSize() so that the panel is measured with its real text; with
    // the margins it is at least 6 + 166 + 6 = 178 wide. place() then needs that width, and
    // showing comes last.
    showState(model.hidden.get());
    hiddenObserver_ = model.hidden.subscribe([this](bool hidden) { showState(hidden); });
    panel->adjustSize();
    place();
    panel->show();
}

void DesktopIconsToggleView::place()
{
    const auto screens = platform::deviceScreens();
    // Without a screen the panel stays where it is; show() still puts it on view.
    if (screens.empty())
        return;
    const platform::DeviceScreen& primary = screens.front();
    std::vector<std::string> displays;
    // A screen without an identifier is left out of the list, though it may still be the primary
    // one.
    for (const auto& each : screens) {
        if (auto identifier = displayIdentifier(*each.screen))
            displays.push_back(std::move(*identifier));
    }
    // Laid out in the primary screen's points, put there in its pixels.
    const vantrel::core::ScreenPoints points(fromDevice(primary.frame), primary.scale);
    // The frame and the available area go from pixels to points, the origin is worked out there,
    // and the result goes back to pixels, as placeWindow() gets the size in device pixels too.
    const vantrel::core::Point origin = points.toPixels(desktopIconsTogglePanelOrigin(
        points.toPoints(fromDevice(primary.frame)), points.toPoints(fromDevice(primary.available)), panel_->width(),
        displayIdentifier(*primary.screen), configuration_(), displays));
    const QRect size = platform::deviceGeometry(*panel_);
    placeWindow(*panel_, {origin.x, origin.y, static_cast<double>(size.width()), static_cast<double>(size.height())});
}

// The text names what a click does, not the present state: hidden icons give "Show desktop icons".
void DesktopIconsToggleView::showState(bool hidden)
{
    if (!button_)
        return;
    const QString text = hidden ? QStringLiteral("Show desktop icons") : QStringLiteral("Hide desktop icons");
    button_->setText(text);
    button_->setToolTip(text);
    button_->setIcon(QIcon(platform::statusSymbolPixmap(hidden ? "eye" : "eye.slash", 16,
                                                        button_->palette().color(QPalette::ButtonText))));
}

void DesktopIconsToggleView::orderOutAndDrop()
{
    // Cancelled first, so that no change of `hidden` reaches a panel being deleted. The null
    // pointers then let show() build a new one.
    hiddenObserver_.cancel();
    delete panel_;
    panel_ = nullptr;
    button_ = nullptr;
}

} // namespace tervalin::app
