// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/UI/X11TaskbarMark.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace platform {

namespace {

struct TaskbarAtoms {
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t skipPager = XCB_ATOM_NONE;
};

constexpr std::array<std::string_view, 3> atomNames{"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
                                                    "_NET_WM_STATE_SKIP_PAGER"};

// The state's atoms on the toolkit's connection, asked for once per process
// and taken in without waiting: the toolkit's own thread reads the answers
// off the connection. A child of the application object, so it goes with
// the connection it asked on.
class ToolkitTaskbarAtoms final : public QObject {
public:
    explicit ToolkitTaskbarAtoms(xcb_connection_t* connection) : QObject(qGuiApp), connection_(connection)
    {
        for (std::size_t index = 0; index < atomNames.size(); ++index) {
            const std::string_view name = atomNames[index];
            requests_[index] =
                xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()).sequence;
        }
        xcb_flush(connection_);
    }

    xcb_connection_t* connection() const { return connection_; }

    // Nothing while an answer is not in yet, or when the server refused.
    std::optional<TaskbarAtoms> known()
    {
        for (std::size_t index = 0; index < atomNames.size(); ++index) {
            if (answered_[index])
                continue;
            void* reply = nullptr;
            xcb_generic_error_t* error = nullptr;
            if (xcb_poll_for_reply(connection_, requests_[index], &reply, &error) == 0)
                return std::nullopt;
            answered_[index] = true;
            if (reply != nullptr)
                atoms_[index] = static_cast<xcb_intern_atom_reply_t*>(reply)->atom;
            std::free(reply);
            std::free(error);
        }
        for (const xcb_atom_t atom : atoms_) {
            if (atom == XCB_ATOM_NONE)
                return std::nullopt;
        }
        return TaskbarAtoms{atoms_[0], atoms_[1], atoms_[2]};
    }

private:
    xcb_connection_t* const connection_;
    std::array<unsigned int, atomNames.size()> requests_{};
    std::array<bool, atomNames.size()> answered_{};
    std::array<xcb_atom_t, atomNames.size()> atoms_{};
};

// Asks for the atoms the first time; none off X11.
ToolkitTaskbarAtoms* toolkitTaskbarAtoms()
{
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return nullptr;
    for (QObject* child : qGuiApp->children()) {
        if (auto* atoms = dynamic_cast<ToolkitTaskbarAtoms*>(child))
            return atoms;
    }
    return new ToolkitTaskbarAtoms(x11->connection());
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
