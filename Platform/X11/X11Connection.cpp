// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/X11/X11Connection.h"

#include "Platform/Foundation/Scheduler/ThreadName.h"
#include "Platform/X11/X11Connect.h"
#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11Reply.h"
#include "Platform/X11/X11ReplyCache.h"
#include "Platform/X11/X11Xkb.h"

#include <array>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <xcb/bigreq.h>
#include <xcb/composite.h>
#include <xcb/randr.h>
#include <xcb/res.h>
#include <xcb/shm.h>
#include <xcb/xcbext.h>
#include <xcb/xfixes.h>
#include <xcb/xc_misc.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>

namespace platform {

namespace {

// xcb_connect cannot be cancelled and blocks for as long as the server keeps
// the handshake waiting, so it runs on a thread of its own. A caller that
// gives up leaves the attempt behind; it closes its connection should it
// ever finish.
struct ConnectAttempt {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    xcb_connection_t* connection = nullptr;
    int screenNumber = 0;
};

xcb_connection_t* connectWithin(const std::string& name, Duration timeout, int& screenNumber)
{
    auto attempt = std::make_shared<ConnectAttempt>();
    std::thread([attempt, name] {
        nameCurrentThread("x11-connect");
        int screen = 0;
        xcb_connection_t* connection = x11Connect(name.c_str(), &screen);
        std::lock_guard lock(attempt->mutex);
        if (attempt->abandoned) {
            xcb_disconnect(connection);
            return;
        }
        attempt->connection = connection;
        attempt->screenNumber = screen;
        attempt->done = true;
        attempt->finished.notify_all();
    }).detach();

    std::unique_lock lock(attempt->mutex);
    if (!attempt->finished.wait_for(lock, timeout, [&] { return attempt->done; })) {
        attempt->abandoned = true;
        return nullptr;
    }
    screenNumber = attempt->screenNumber;
    return attempt->connection;
}

const xcb_screen_t* screenNumbered(xcb_connection_t* connection, int number)
{
    auto iterator = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int index = 0; iterator.rem > 0; ++index, xcb_screen_next(&iterator)) {
        if (index == number)
            return iterator.data;
    }
    return nullptr;
}

// libxcb keeps what it learnt of each extension in a table per connection
// that grows, moved by realloc, when an extension is used there for the
// first time, and it reads its answer out of that table after letting go of
// the table's lock. Two threads that each use an extension for the first
// time on one connection can so read freed memory: a pointer made of
// whatever was written there since. Every extension that any part of our
// programs uses is looked up here, all in one round trip, before the
// connection is shared, so that the table never moves again: an extension
// a later change uses belongs in this list too. xcb itself uses the first
// two (long requests, more resource ids).
void learnEveryExtension(xcb_connection_t* connection)
{
    const std::array extensions{&xcb_big_requests_id, &xcb_xc_misc_id, &xcb_composite_id, &xcb_input_id,
                                &xcb_randr_id,        &xcb_res_id,     &xcb_shm_id,       &xcb_test_id,
                                &xcb_xfixes_id,       &xcb_xkb_id};
    for (xcb_extension_t* extension : extensions)
        xcb_prefetch_extension_data(connection, extension);
    for (xcb_extension_t* extension : extensions)
        xcb_get_extension_data(connection, extension);
}

} // namespace

std::shared_ptr<X11Connection> X11Connection::open(const std::string& displayName, Duration timeout)
{
    std::string name = displayName;
    if (name.empty()) {
        const char* variable = std::getenv("DISPLAY");
        if (variable == nullptr || *variable == '\0')
            throw X11Error("No X display: DISPLAY is not set");
        name = variable;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = connectWithin(name, timeout, screenNumber);
    if (connection == nullptr)
        throw X11Error("X display " + name + " did not answer");
    if (const int error = xcb_connection_has_error(connection); error != 0) {
        xcb_disconnect(connection);
        throw X11Error("Cannot connect to X display " + name + " (xcb error " + std::to_string(error) + ")");
    }
    const xcb_screen_t* screen = screenNumbered(connection, screenNumber);
    if (screen == nullptr) {
        xcb_disconnect(connection);
        throw X11Error("X display " + name + " has no screen " + std::to_string(screenNumber));
    }
    learnEveryExtension(connection);
    return std::shared_ptr<X11Connection>(new X11Connection(connection, screen, std::move(name)));
}

X11Connection::X11Connection(xcb_connection_t* connection, const xcb_screen_t* screen, std::string displayName)
    : connection_(connection), screen_(screen), displayName_(std::move(displayName)), atoms_(connection)
{
}

X11Connection::~X11Connection() { xcb_disconnect(connection_); }

bool X11Connection::hasError() const noexcept { return xcb_connection_has_error(connection_) != 0; }

void X11Connection::flush() const noexcept { xcb_flush(connection_); }

bool X11Connection::sync() const noexcept
{
    auto reply = x11Reply(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    return reply != nullptr;
}

void X11Connection::selectEvents(xcb_window_t window, std::uint32_t mask)
{
    std::lock_guard lock(eventMaskMutex_);
    auto current = x11Reply(
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr));
    const std::uint32_t wanted = (current ? current->your_event_mask : 0) | mask;
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &wanted);
    xcb_flush(connection_);
}

} // namespace platform
