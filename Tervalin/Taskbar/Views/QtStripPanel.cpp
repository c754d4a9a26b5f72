#include "Tervalin/Taskbar/Views/QtStripPanel.h"

#include "Tervalin/Taskbar/Views/QtTaskbarEventMonitors.h"
#include "Tervalin/Taskbar/Views/TaskbarScreenSpace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace tervalin::app {

namespace {

// The window system's pixels of a rectangle in the toolkit's coordinates.
platform::X11Area pixelsOf(const QRect& rect, double scale)
{
    return {static_cast<int>(std::lround(rect.x() * scale)), static_cast<int>(std::lround(rect.y() * scale)),
            static_cast<int>(std::lround(rect.width() * scale)), static_cast<int>(std::lround(rect.height() * scale))};
}

} // namespace

QtStripPanel::QtStripPanel(TaskbarStripViewSources sources, StripPanelActions actions, const std::string& displayID,
                           platform::X11DockWindow* dock)
    : window_(std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                                                     | Qt::NoDropShadowWindowHint)),
      dock_(dock)
{
    window_->setWindowTitle(QStringLiteral("Tervalin Taskbar"));
    window_->setAttribute(Qt::WA_ShowWithoutActivating);
    window_->setAttribute(Qt::WA_TranslucentBackground);
    window_->setFocusPolicy(Qt::NoFocus);
    window_->setGeometry(0, 0, 720, 62);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new TaskbarStripView(std::move(sources), std::move(actions), displayID, window_.get());
    layout->addWidget(view_);
    // The native window exists from here on, so events can name it. The
    // dock type reaches it only once it exists; it comes first, before the
    // types the toolkit adds for a frameless window.
    window_->winId();
    window_->setAttribute(Qt::WA_X11NetWmWindowTypeDock);
}

QtStripPanel::~QtStripPanel() = default;

PanelWindow QtStripPanel::window() const { return panelWindow(window_->windowHandle()); }

vantrel::core::Rect QtStripPanel::frame() const { return fromToolkit(window_->geometry()); }

void QtStripPanel::setFrame(const vantrel::core::Rect& frame)
{
    window_->setGeometry(toToolkit(frame));
    reserveEdge();
}

bool QtStripPanel::isVisible() const { return window_->isVisible(); }

void QtStripPanel::orderFront()
{
    // Every virtual desktop has the strip and keeps its edge; the window
    // manager forgets that each time the strip is ordered out.
    if (dock_ != nullptr && !window_->isVisible())
        dock_->keepOnEveryDesktop(static_cast<std::uint32_t>(window_->winId()));
    window_->show();
    window_->raise();
    reserveEdge();
}

void QtStripPanel::orderOut() { window_->hide(); }

void QtStripPanel::reserveEdge()
{
    if (dock_ == nullptr || !window_->isVisible())
        return;
    const double scale = window_->devicePixelRatioF();
    std::vector<platform::X11Area> monitors;
    for (const QScreen* screen : QGuiApplication::screens())
        monitors.push_back(pixelsOf(screen->geometry(), scale));
    dock_->reserve(static_cast<std::uint32_t>(window_->winId()), pixelsOf(window_->geometry(), scale), monitors);
}

} // namespace tervalin::app
