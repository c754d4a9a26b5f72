// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/WindowManagerKeys/x11/X11OpenboxReads.h"

#include "Platform/WindowManagerKeys/x11/X11WindowManagerName.h"
#include "Platform/X11/X11Connection.h"
#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11Reply.h"

#include <poll.h>

namespace platform {

namespace {

// openbox's own client message: 1 reads the configuration again.
constexpr std::uint32_t openboxReconfigure = 1;

// A client message to the window manager, as EWMH sends them: to the root
// window, for whoever redirects its children.
void sendToWindowManager(X11Connection& connection, xcb_window_t window, xcb_atom_t type, std::uint32_t data)
{
    // xcb_send_event reads a whole 32-byte event from this struct, so it is zeroed first: only the
    // first data word is set below, and the other four go out as 0.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    message.data.data32[0] = data;
    xcb_send_event(connection.get(), 0, connection.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    // xcb only queues the message. A caller that goes on to wait on the socket would otherwise
    // wait for an answer to something openbox was never sent.
    connection.flush();
}

} // namespace

// One connection with the window and atoms obtained through it. They are made and dropped
// together, since the window's id belongs to that connection.
struct X11OpenboxReads::Watch {
    std::shared_ptr<X11Connection> connection;
    // Never shown: openbox only tells its frame extents.
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_atom_t theme = XCB_ATOM_NONE;
    xcb_atom_t frameExtents = XCB_ATOM_NONE;
    xcb_atom_t requestFrameExtents = XCB_ATOM_NONE;
    xcb_atom_t control = XCB_ATOM_NONE;
};

X11OpenboxReads::X11OpenboxReads(std::shared_ptr<X11Connection> connection) : connection_(std::move(connection)) {}

X11OpenboxReads::~X11OpenboxReads() = default;

X11OpenboxReads::Watch* X11OpenboxReads::watch()
{
    // A connection that broke since the last call counts as none, so each call tries the display
    // again instead of failing for good.
    if (watch_ && !watch_->connection->hasError())
        return watch_.get();
    watch_.reset();
    auto made = std::make_unique<Watch>();
    try {
        made->connection = X11Connection::open(connection_->displayName());
    } catch (const X11Error&) {
        return nullptr;
    }
    X11Connection& connection = *made->connection;
    xcb_connection_t* c = connection.get();
    connection.atoms().prefetch({"_OB_THEME", "_NET_FRAME_EXTENTS", "_NET_REQUEST_FRAME_EXTENTS", "_OB_CONTROL"});
    made->theme = connection.atoms().get("_OB_THEME");
    made->frameExtents = connection.atoms().get("_NET_FRAME_EXTENTS");
    made->requestFrameExtents = connection.atoms().get("_NET_REQUEST_FRAME_EXTENTS");
    made->control = connection.atoms().get("_OB_CONTROL");
    made->window = xcb_generate_id(c);
    // Asked for at creation and left on: openbox's answer arrives as a property change on this
    // window, whereas root changes are switched on and off around a reading.
    const std::uint32_t propertyChanges = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, made->window, connection.root(), -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &propertyChanges);
    // The watch is kept only once the server has answered, so a later call never finds one half
    // made.
    if (!connection.sync())
        return nullptr;
    watch_ = std::move(made);
    return watch_.get();
}

bool X11OpenboxReads::ask()
{
    std::lock_guard lock(mutex_);
    if (!connection_ || !x11OpenboxRuns(*connection_))
        return false;
    Watch* current = watch();
    if (current == nullptr)
        return false;
    // The root window's changes only from now until the reading has begun:
    // nothing reads this connection between two calls.
    hearRootChanges(*current, true);
    // Comes after the request for root changes and before the message: an _OB_THEME left from an
    // earlier reading must not pass for this one's, and the new one must not go unheard.
    forgetEarlierEvents(*current);
    sendToWindowManager(*current->connection, current->connection->root(), current->control, openboxReconfigure);
    return true;
}

bool X11OpenboxReads::awaitRead(Duration limit)
{
    std::lock_guard lock(mutex_);
    // Needs the watch that ask() prepared, with root changes being heard; without a watch it fails
    // at once.
    if (!watch_)
        return false;
    // The limit counts afresh for each of the two stages, so a limit of 2 s can keep the caller,
    // and the mutex, for about 4 s.
    const bool begun =
        awaitNewValue(*watch_, watch_->connection->root(), watch_->theme, std::chrono::steady_clock::now() + limit);
    hearRootChanges(*watch_, false);
    const bool ended = begun && answered(*watch_, std::chrono::steady_clock::now() + limit);
    if (!ended)
        watch_.reset();
    return ended;
}

bool X11OpenboxReads::awaitQuiet(Duration limit)
{
    std::lock_guard lock(mutex_);
    // With no openbox there is no reading to wait for, which counts as quiet. An openbox that runs
    // but cannot be asked, as when no watch opens, counts as not quiet.
    if (!connection_ || !x11OpenboxRuns(*connection_))
        return true;
    Watch* current = watch();
    if (current == nullptr)
        return false;
    forgetEarlierEvents(*current);
    const bool quiet = answered(*current, std::chrono::steady_clock::now() + limit);
    if (!quiet)
        watch_.reset();
    return quiet;
}

void X11OpenboxReads::hearRootChanges(Watch& watch, bool hear)
{
    // This connection is the only one of the process that asks for events
    // of the root window here, so it sets its mask outright.
    const std::uint32_t mask = hear ? XCB_EVENT_MASK_PROPERTY_CHANGE : XCB_EVENT_MASK_NO_EVENT;
    // The server keeps an event mask for each client, so this leaves alone what connection_ hears
    // of the root window. The request is only queued here and goes out with the next flush or
    // sync.
    xcb_change_window_attributes(watch.connection->get(), watch.connection->root(), XCB_CW_EVENT_MASK, &mask);
}

void X11OpenboxReads::forgetEarlierEvents(Watch& watch)
{
    watch.connection->sync();
    while (x11Reply(xcb_poll_for_event(watch.connection->get()))) {
    }
}

bool X11OpenboxReads::answered(Watch& watch, Deadline deadline)
{
    sendToWindowManager(*watch.connection, watch.window, watch.requestFrameExtents, 0);
    return awaitNewValue(watch, watch.window, watch.frameExtents, deadline);
}

bool X11OpenboxReads::awaitNewValue(Watch& watch, xcb_window_t window, xcb_atom_t property, Deadline deadline)
{
    xcb_connection_t* c = watch.connection->get();
    for (;;) {
        // Empties the queue before each wait: xcb may have read events off the socket already, and
        // poll() would not report those. Events that do not match are dropped for good.
        while (const auto event = x11Reply(xcb_poll_for_event(c))) {
            // The top bit only marks an event sent by another client, so it is masked off before
            // the type is compared.
            if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
                continue;
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(*event);
            if (notify.window == window && notify.atom == property && notify.state == XCB_PROPERTY_NEW_VALUE)
                return true;
        }
        // Rounded up, so that 0.4 ms left still waits 1 ms; rounded down it would be 0 and end the
        // wait early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Checked after the queue is emptied, so an answer that is already there counts even when
        // the deadline has passed.
        if (watch.connection->hasError() || left.count() <= 0)
            return false;
        // What poll() returns does not matter: readable, timed out or interrupted by a signal, the
        // loop looks at the queue and the clock again.
        pollfd readable{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&readable, 1, static_cast<int>(left.count()));
    }
}

} // namespace platform
