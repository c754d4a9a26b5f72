// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/X11TaskbarMark.h"

#include "Platform/UI/X11ToolkitAtoms.h"
#include "Platform/UI/X11ToolkitObject.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <optional>

namespace platform {

namespace {

struct TaskbarAtoms {
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t skipPager = XCB_ATOM_NONE;
};

// The state's atoms on the toolkit's connection, asked for once per process
// and taken in without waiting. A child of the application object, so it
// goes with the connection it asked on.
class ToolkitTaskbarAtoms final : public QObject {
public:
    explicit ToolkitTaskbarAtoms(xcb_connection_t* connection)
        : QObject(qGuiApp),
          connection_(connection),
          atoms_(connection, {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
    {
    }

    xcb_connection_t* connection() const { return connection_; }

    // Nothing while an answer is not in yet, or when the server refused.
    std::optional<TaskbarAtoms> known()
    {
        const auto atoms = atoms_.known();
        if (!atoms)
            return std::nullopt;
        return TaskbarAtoms{(*atoms)[0], (*atoms)[1], (*atoms)[2]};
    }

private:
    xcb_connection_t* const connection_;
    X11ToolkitAtoms atoms_;
};

ToolkitTaskbarAtoms* toolkitTaskbarAtoms()
{
    return x11ToolkitObject<ToolkitTaskbarAtoms>();
}

} // namespace

X11TaskbarMark::X11TaskbarMark(QWidget& window) : window_(window) { toolkitTaskbarAtoms(); }

void X11TaskbarMark::beforeMap()
{
    ToolkitTaskbarAtoms* atoms = toolkitTaskbarAtoms();
    if (atoms == nullptr)
        return;
    if (const auto known = atoms->known()) {
        stopWatching();
        // Written before the toolkit's map on the same connection, so the
        // server has it when the toolkit reads the state back to merge its
        // own into it.
        const std::array<xcb_atom_t, 2> states{known->skipTaskbar, known->skipPager};
        xcb_change_property(atoms->connection(), XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window_.winId()),
                            known->state, XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(states.size()), states.data());
        return;
    }
    // The server answers requests in the order they came: once it shows
    // the window, which the toolkit asked for after the atoms, their
    // answers are in.
    QWindow* handle = window_.windowHandle();
    if (handle == nullptr || handle == awaitingScreen_)
        return;
    stopWatching();
    awaitingScreen_ = handle;
    handle->installEventFilter(this);
}

bool X11TaskbarMark::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Expose || watched != awaitingScreen_ || !awaitingScreen_->isExposed())
        return false;
    ToolkitTaskbarAtoms* atoms = toolkitTaskbarAtoms();
    const auto known = atoms != nullptr ? atoms->known() : std::nullopt;
    if (!known)
        return false;
    const auto window = static_cast<xcb_window_t>(awaitingScreen_->winId());
    stopWatching();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = known->state;
    message.data.data32[0] = 1; // add
    message.data.data32[1] = known->skipTaskbar;
    message.data.data32[2] = known->skipPager;
    message.data.data32[3] = 1; // from an application
    // To the window manager of whichever screen the window is on.
    xcb_connection_t* connection = atoms->connection();
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem > 0;
         xcb_screen_next(&screens)) {
        xcb_send_event(connection, 0, screens.data->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }
    xcb_flush(connection);
    return false;
}

void X11TaskbarMark::stopWatching()
{
    if (awaitingScreen_)
        awaitingScreen_->removeEventFilter(this);
    awaitingScreen_ = nullptr;
}

} // namespace platform
