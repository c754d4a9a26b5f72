#include "Tervalin/Capture/Views/QtFocusWindows.h"

#include "Tervalin/Editor/ScreenshotEditorRegistry.h"
#include "Tervalin/Editor/Views/QtEditorWindows.h"

#include "Platform/X11/X11Properties.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdlib>

#include <set>

namespace tervalin::app {

QtFocusWindows::QtFocusWindows(std::shared_ptr<ScreenshotEditorRegistry> editors,
                               std::shared_ptr<platform::X11Connection> connection)
    : editors_(std::move(editors)), connection_(std::move(connection))
{
}

std::vector<FocusWindows::OwnWindow> QtFocusWindows::visibleOrdinaryWindows() const
{
    std::set<const QWidget*> editorWidgets;
    for (const auto& window : editors_->windows())
        if (const auto qtWindow = std::dynamic_pointer_cast<QtEditorWindow>(window))
            editorWidgets.insert(qtWindow->widget());
    std::vector<OwnWindow> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowFlags flags = widget->windowFlags();
        const bool ordinary = widget->windowType() == Qt::Window
                              && !(flags & (Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                            | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus));
        if (!widget->isVisible() || !ordinary || editorWidgets.count(widget) != 0)
            continue;
        const auto id = static_cast<OwnWindow>(reinterpret_cast<std::uintptr_t>(widget));
        known_[id] = widget;
        found.push_back(id);
    }
    return found;
}

void QtFocusWindows::orderOut(OwnWindow window)
{
    if (const auto found = known_.find(window); found != known_.end() && found->second)
        found->second->hide();
}

void QtFocusWindows::orderBack(OwnWindow window)
{
    const auto found = known_.find(window);
    if (found == known_.end())
        return;
    const QPointer<QWidget> widget = found->second;
    known_.erase(found);
    if (!widget)
        return;
    const bool quiet = widget->testAttribute(Qt::WA_ShowWithoutActivating);
    widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
    widget->show();
    widget->lower();
    widget->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
}

std::optional<FocusWindows::DesktopWindow> QtFocusWindows::activeWindow() const
{
    const auto active = platform::X11Properties(*connection_).window(connection_->root(), "_NET_ACTIVE_WINDOW");
    if (!active || *active == XCB_WINDOW_NONE)
        return std::nullopt;
    return *active;
}

bool QtFocusWindows::isOwn(DesktopWindow window) const
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->internalWinId() == window)
            return true;
    return false;
}

void QtFocusWindows::activate(DesktopWindow window)
{
    // The editor's window must be gone at the server first: the window
    // manager hands the focus on when it goes, and that must not come after
    // our request.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* c = x11->connection();
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    activation_.activate(window);
}

} // namespace tervalin::app
