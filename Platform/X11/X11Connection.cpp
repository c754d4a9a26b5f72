// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform/X11/X11Connection.h"

#include "Platform/Foundation/Scheduler/ThreadName.h"
#include "Platform/X11/X11Error.h"
#include "Platform/X11/X11Reply.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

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
        xcb_connection_t* connection = xcb_connect(name.c_str(), &screen);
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
