// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/Capture/Views/QtFocusWindows.h"

#include "Tervalin/Editor/ScreenshotEditorRegistry.h"
#include "Tervalin/Editor/Views/QtEditorWindows.h"

#include <QApplication>
#include <QGuiApplication>

#include <xcb/xcbext.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace tervalin::app {

namespace {

// The application's own connection to the X server: what goes on it keeps
// its order with Qt's own requests for the same windows.
xcb_connection_t* qtConnection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

} // namespace

QtFocusWindows::QtFocusWindows(std::shared_ptr<ScreenshotEditorRegistry> editors) : editors_(std::move(editors))
{
    // Asked for now, known long before the first editor opens.
    activation_.followActiveWindow();
    if (xcb_connection_t* c = qtConnection())
        atoms_.emplace(c, std::vector<std::string>{"_NET_WM_DESKTOP"});
}

QtFocusWindows::~QtFocusWindows()
{
    // Answers never read would stay queued on Qt's connection.
    xcb_connection_t* c = qtConnection();
    for (const auto& [window, known] : known_)
        if (c != nullptr && known.desktopQuery)
            xcb_discard_reply(c, *known.desktopQuery);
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
        known_[id].widget = widget;
        found.push_back(id);
    }
    return found;
}

void QtFocusWindows::orderOut(OwnWindow window)
{
    const auto found = known_.find(window);
    if (found == known_.end())
        return;
    QWidget* widget = found->second.widget.data();
    if (widget == nullptr)
        return;
    // Asked on Qt's connection before the window is withdrawn there, so the
    // answer is the desktop it is on now; nothing waits for it here.
    const auto id = static_cast<xcb_window_t>(widget->internalWinId());
    xcb_connection_t* c = qtConnection();
    const xcb_atom_t desktop = desktopAtom();
    if (c != nullptr && desktop != XCB_ATOM_NONE && id != 0 && !found->second.desktopQuery)
        found->second.desktopQuery = xcb_get_property(c, 0, id, desktop, XCB_ATOM_CARDINAL, 0, 1).sequence;
    widget->hide();
}

xcb_atom_t QtFocusWindows::desktopAtom()
{
    const auto known = atoms_ ? atoms_->known() : std::nullopt;
    return known ? known->front() : XCB_ATOM_NONE;
}

std::optional<std::uint32_t> QtFocusWindows::desktopAnswer(unsigned query) const
{
    xcb_connection_t* c = qtConnection();
    if (c == nullptr)
        return std::nullopt;
    // In by the time the editor closes through the server: the editor was
    // mapped after the question on this connection, so the key or click
    // that closed it came after the answer. Without it (the server has
    // stood still since the editor opened) the window manager puts the
    // window on the desktop the user is on.
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (xcb_poll_for_reply(c, query, &reply, &error) == 0) {
        xcb_discard_reply(c, query);
        return std::nullopt;
    }
    const auto* property = static_cast<const xcb_get_property_reply_t*>(reply);
    std::optional<std::uint32_t> desktop;
    if (property != nullptr && property->format == 32 && xcb_get_property_value_length(property) >= 4)
        desktop = *static_cast<const std::uint32_t*>(xcb_get_property_value(property));
    std::free(reply);
    std::free(error);
    return desktop;
}

void QtFocusWindows::orderBack(OwnWindow window)
{
    const auto found = known_.find(window);
    if (found == known_.end())
        return;
    QWidget* widget = found->second.widget.data();
    const std::optional<unsigned> query = found->second.desktopQuery;
    known_.erase(found);
    const std::optional<std::uint32_t> desktop = query ? desktopAnswer(*query) : std::nullopt;
    if (widget == nullptr)
        return;
    // Named on the withdrawn window before it is mapped again, the desktop
    // is where the window manager puts it.
    const auto id = static_cast<xcb_window_t>(widget->internalWinId());
    if (xcb_connection_t* c = qtConnection(); c != nullptr && desktop && id != 0 && !widget->isVisible())
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, desktopAtom(), XCB_ATOM_CARDINAL, 32, 1, &*desktop);
    const bool quiet = widget->testAttribute(Qt::WA_ShowWithoutActivating);
    widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
    widget->show();
    widget->lower();
    widget->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
}

std::optional<FocusWindows::DesktopWindow> QtFocusWindows::activeWindow() const
{
    // As the server told it last: the window the user turned to before the
    // capture is told of long before the capture's Edit.
    return activation_.activeWindow();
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
    // The window manager hands the focus on as the editor's window goes,
    // which must not come after our request: the request goes on Qt's
    // connection once the server has carried out what came before it there,
    // the editor window's going among it.
    activation_.activate(window);
}

} // namespace tervalin::app
